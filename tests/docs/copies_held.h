// The copies that linking the many_to_many classes holds, by the rule that
// their linking follows: linking office o to secretary s adds 1 + |s|
// objects to o, then 1 + |o| to s, where |x| is what x holds at that
// moment, in the order of link_patterns::link. Walking the real objects of
// the largest sizes that the READMEs give takes seconds in a debug build;
// the rule takes none, and copies_held_test checks it against the real
// objects for the smaller sizes.
#ifndef TESTS_DOCS_COPIES_HELD_H
#define TESTS_DOCS_COPIES_HELD_H

#include <cstddef>
#include <vector>

#include "link_patterns.h"

namespace copies_held {

inline std::size_t byRule(link_patterns::Pattern pattern, std::size_t n) {
    using link_patterns::Pattern;
    const bool oneOffice =
        pattern == Pattern::OfficeWithNSecretaries || pattern == Pattern::PairRelinked;
    const bool oneSecretary =
        pattern == Pattern::SecretaryWithNOffices || pattern == Pattern::PairRelinked;
    std::vector<std::size_t> offices(oneOffice ? 1 : n, 0);
    std::vector<std::size_t> secretaries(oneSecretary ? 1 : n, 0);
    auto linkPair = [&](std::size_t o, std::size_t s) {
        offices[o] += 1 + secretaries[s];
        secretaries[s] += 1 + offices[o];
    };
    if (pattern == Pattern::PairRelinked) {
        for (std::size_t i = 0; i < n; i++) {
            linkPair(0, 0);
        }
    } else {
        for (std::size_t o = 0; o < offices.size(); o++) {
            for (std::size_t s = 0; s < secretaries.size(); s++) {
                linkPair(o, s);
            }
        }
    }
    std::size_t total = 0;
    for (const std::size_t held : offices) {
        total += held;
    }
    for (const std::size_t held : secretaries) {
        total += held;
    }
    return total;
}

const link_patterns::Pattern kPatterns[] = {
    link_patterns::Pattern::OfficeWithNSecretaries, link_patterns::Pattern::SecretaryWithNOffices,
    link_patterns::Pattern::PairRelinked, link_patterns::Pattern::KByK};

}  // namespace copies_held

#endif
