#ifndef TESTS_LINK_PATTERNS_H
#define TESTS_LINK_PATTERNS_H

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "Office.h"
#include "Secretary.h"

// Ways of linking fresh offices and secretaries of a many-to-many example,
// and a count of the copies they hold afterwards. It works with the classes
// of whichever example's Office.h and Secretary.h are on the include path:
// many_to_many, which keeps copies, or many_to_many_by_pointer, which keeps
// pointers and so holds no copies. The unit tests pin the counts; the
// benchmarks measure what the links cost.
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
// "secretary1", "secretary2", ... A deque makes its elements in place and
// never moves them, so it can hold classes that cannot be copied, and the
// pointers that their partners keep stay valid.
struct Originals {
    std::deque<Office> offices;
    std::deque<Secretary> secretaries;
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
    for (std::size_t i = 0; i < offices; i++) {
        originals.offices.emplace_back(static_cast<int>(101 + i));
    }
    for (std::size_t i = 0; i < secretaries; i++) {
        originals.secretaries.emplace_back(("secretary" + std::to_string(i + 1)).c_str());
    }
    return originals;
}

// Makes the links of a pattern of size n between the objects that make()
// gave for it, always from the office side, and returns how many it made.
inline std::size_t link(Pattern pattern, std::size_t n, Originals& originals) {
    std::deque<Office>& offices = originals.offices;
    std::deque<Secretary>& secretaries = originals.secretaries;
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

inline std::size_t copiesHeld(Office& office);
inline std::size_t copiesHeld(Secretary& secretary);

// Every object inside a list of copies, at every depth: each copy counts,
// and so does every copy inside it.
template <class Copy>
std::size_t copiesIn(std::vector<Copy>& list) {
    std::size_t count = 0;
    for (Copy& copy : list) {
        count += 1 + copiesHeld(copy);
    }
    return count;
}

// A list of pointers holds no copies: it reaches the partners themselves.
template <class Partner>
std::size_t copiesIn(std::vector<Partner*>& /*list*/) {
    return 0;
}

// The copies inside an object's list, walked through the list its getter
// returns.
inline std::size_t copiesHeld(Office& office) {
    auto list = office.getSecretaries();
    return copiesIn(list);
}

inline std::size_t copiesHeld(Secretary& secretary) {
    auto list = secretary.getOffices();
    return copiesIn(list);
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
