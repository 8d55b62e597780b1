#ifndef TESTS_LINK_PATTERNS_H
#define TESTS_LINK_PATTERNS_H

#include <cstddef>
#include <string>
#include <vector>

#include "Office.h"
#include "Secretary.h"

// Ways of linking fresh offices and secretaries of the many_to_many example,
// and a count of the copies they hold afterwards. Its unit tests pin the
// counts; its benchmark measures what the links cost.
namespace link_patterns {

enum class Pattern {
    OfficeWithNSecretaries,  // one office linked to n different secretaries
    SecretaryWithNOffices,   // n different offices, each linked to one secretary
    PairRelinked,            // one office linked to one secretary n times
    KByK,                    // n offices, each linked to the same n secretaries
};

// The pattern's name, as a lower-case identifier.
inline const char* name(Pattern pattern) {
    switch (pattern) {
        case Pattern::OfficeWithNSecretaries:
            return "office_with_n_secretaries";
        case Pattern::SecretaryWithNOffices:
            return "secretary_with_n_offices";
        case Pattern::PairRelinked:
            return "pair_relinked";
        case Pattern::KByK:
            return "k_by_k";
    }
    return "unknown";
}

// The objects that a pattern links: offices 101, 102, ... and secretaries
// "secretary1", "secretary2", ... Every copy they take is held by value, so
// this whole can be moved or destroyed like any value.
struct Originals {
    std::vector<Office> offices;
    std::vector<Secretary> secretaries;
};

// Fresh, unlinked objects for a pattern of size n.
inline Originals make(Pattern pattern, std::size_t n) {
    std::size_t offices = n;
    std::size_t secretaries = n;
    if (pattern == Pattern::OfficeWithNSecretaries || pattern == Pattern::PairRelinked) {
        offices = 1;
    }
    if (pattern == Pattern::SecretaryWithNOffices || pattern == Pattern::PairRelinked) {
        secretaries = 1;
    }
    Originals originals;
    originals.offices.reserve(offices);
    for (std::size_t i = 0; i < offices; i++) {
        originals.offices.push_back(Office(static_cast<int>(101 + i)));
    }
    originals.secretaries.reserve(secretaries);
    for (std::size_t i = 0; i < secretaries; i++) {
        originals.secretaries.push_back(Secretary(("secretary" + std::to_string(i + 1)).c_str()));
    }
    return originals;
}

// Makes the links of a pattern of size n between the objects that make()
// gave for it, always from the office side, and returns how many it made.
inline std::size_t link(Pattern pattern, std::size_t n, Originals& originals) {
    std::vector<Office>& offices = originals.offices;
    std::vector<Secretary>& secretaries = originals.secretaries;
    std::size_t links = 0;
    switch (pattern) {
        case Pattern::OfficeWithNSecretaries:
            for (Secretary& secretary : secretaries) {
                offices[0].addSecretary(&secretary);
                links++;
            }
            break;
        case Pattern::SecretaryWithNOffices:
            for (Office& office : offices) {
                office.addSecretary(&secretaries[0]);
                links++;
            }
            break;
        case Pattern::PairRelinked:
            for (std::size_t i = 0; i < n; i++) {
                offices[0].addSecretary(&secretaries[0]);
                links++;
            }
            break;
        case Pattern::KByK:
            for (Office& office : offices) {
                for (Secretary& secretary : secretaries) {
                    office.addSecretary(&secretary);
                    links++;
                }
            }
            break;
    }
    return links;
}

inline std::size_t copiesHeld(Secretary& secretary);

// Every object inside an office's list, at every depth: each copy counts,
// and so does every copy inside it. Walks the copies that the getters return.
inline std::size_t copiesHeld(Office& office) {
    std::size_t count = 0;
    for (Secretary& copy : office.getSecretaries()) {
        count += 1 + copiesHeld(copy);
    }
    return count;
}

inline std::size_t copiesHeld(Secretary& secretary) {
    std::size_t count = 0;
    for (Office& copy : secretary.getOffices()) {
        count += 1 + copiesHeld(copy);
    }
    return count;
}

// The copies held by all the originals; the originals themselves do not
// count.
inline std::size_t copiesHeld(Originals& originals) {
    std::size_t count = 0;
    for (Office& office : originals.offices) {
        count += copiesHeld(office);
    }
    for (Secretary& secretary : originals.secretaries) {
        count += copiesHeld(secretary);
    }
    return count;
}

}  // namespace link_patterns

#endif
