// The rule that copies_held counts by is what the many_to_many classes'
// objects hold once linked, for every pattern up to size 6.

#include "copies_held.h"

#include <gtest/gtest.h>

namespace {

TEST(MeasuredFigures, TheLinkingRuleCountsWhatTheObjectsHold) {
    for (const link_patterns::Pattern pattern : copies_held::kPatterns) {
        for (std::size_t n = 0; n <= 6; n++) {
            link_patterns::Originals originals = link_patterns::make(pattern, n);
            link_patterns::link(pattern, n, originals);
            EXPECT_EQ(copies_held::byRule(pattern, n), link_patterns::copiesHeld(originals))
                << link_patterns::name(pattern) << ", n = " << n;
        }
    }
}

}  // namespace
