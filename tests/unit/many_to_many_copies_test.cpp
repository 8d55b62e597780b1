#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>

#include "link_patterns.h"

namespace {

using link_patterns::Pattern;

// One office linked to one secretary: the office holds a copy of the
// secretary, and the secretary a copy of the office holding that copy.
TEST(ManyToManyCopies, OneLinkHoldsThreeCopies) {
    link_patterns::Originals originals = link_patterns::make(Pattern::PairRelinked, 1);
    link_patterns::link(Pattern::PairRelinked, 1, originals);
    EXPECT_EQ(link_patterns::copiesHeld(originals.offices[0]), 1U);
    EXPECT_EQ(link_patterns::copiesHeld(originals.secretaries[0]), 2U);
    EXPECT_EQ(link_patterns::copiesHeld(originals), 3U);
}

struct CopiesCase {
    Pattern pattern;
    std::size_t n;
    std::size_t copies;
};

// Names the case in test output, and each instance of the test, as
// "<pattern>_<n>".
void PrintTo(const CopiesCase& c, std::ostream* out) {
    *out << link_patterns::name(c.pattern) << "_" << c.n;
}

class ManyToManyCopiesHeld : public ::testing::TestWithParam<CopiesCase> {};

// Worked out from the linking rule alone: linking office o to secretary s
// adds 1 + |s| objects to o, then 1 + |o| to s, where |x| is what x holds at
// that moment. So one office with n secretaries holds n + sum(1 + i) =
// 2n + n(n+1)/2; one secretary with n offices 2^(n+2) - 4 - n; a pair
// relinked grows by about 2.6 times per link; k by k faster still.
TEST_P(ManyToManyCopiesHeld, MatchTheLinkingRule) {
    const CopiesCase& c = GetParam();
    link_patterns::Originals originals = link_patterns::make(c.pattern, c.n);
    link_patterns::link(c.pattern, c.n, originals);
    EXPECT_EQ(link_patterns::copiesHeld(originals), c.copies);
}

INSTANTIATE_TEST_SUITE_P(Patterns, ManyToManyCopiesHeld,
                         ::testing::Values(CopiesCase{Pattern::OfficeWithNSecretaries, 0, 0},
                                           CopiesCase{Pattern::OfficeWithNSecretaries, 1, 3},
                                           CopiesCase{Pattern::OfficeWithNSecretaries, 2, 7},
                                           CopiesCase{Pattern::OfficeWithNSecretaries, 5, 25},
                                           CopiesCase{Pattern::SecretaryWithNOffices, 1, 3},
                                           CopiesCase{Pattern::SecretaryWithNOffices, 2, 10},
                                           CopiesCase{Pattern::SecretaryWithNOffices, 5, 119},
                                           CopiesCase{Pattern::PairRelinked, 1, 3},
                                           CopiesCase{Pattern::PairRelinked, 2, 11},
                                           CopiesCase{Pattern::PairRelinked, 3, 32},
                                           CopiesCase{Pattern::PairRelinked, 5, 231},
                                           CopiesCase{Pattern::KByK, 1, 3},
                                           CopiesCase{Pattern::KByK, 2, 26},
                                           CopiesCase{Pattern::KByK, 3, 152}),
                         ::testing::PrintToStringParamName());

}  // namespace
