#include <gtest/gtest.h>

#include <cstddef>

#include "Office.h"
#include "Secretary.h"
#include "failing_allocation.h"

namespace {

// Linking and unlinking only set pointers: with every allocation set to
// fail, each call still succeeds, and none allocates. So no call can stop
// half way with one side linked.
TEST(OneToOneInStepAllocation, LinkingAndUnlinkingAllocateNothing) {
    if (!failing_allocation::inEffect()) {
        GTEST_SKIP() << "operator new is not the failing one here";
    }
    Office office101(101);
    Office office102(102);
    Secretary secretary1("secretary1");
    Secretary secretary2("secretary2");

    failing_allocation::failAt(0);
    bool threw = false;
    try {
        office101.addSecretary(&secretary1);
        office101.addSecretary(&secretary2);
        secretary1.addOffice(&office102);
        secretary2.addOffice(&office102);
        office101.addSecretary(&secretary1);
        office102.removeSecretary();
        secretary1.removeOffice();
        {
            Secretary temporary("temporary");
            office102.addSecretary(&temporary);
        }
        {
            Office temporary(103);
            temporary.addSecretary(&secretary2);
        }
    } catch (...) {
        threw = true;
    }
    const std::size_t allocations = failing_allocation::stop();

    EXPECT_FALSE(threw);
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(office101.getSecretary(), nullptr);
    EXPECT_EQ(office102.getSecretary(), nullptr);
    EXPECT_EQ(secretary1.getOffice(), nullptr);
    EXPECT_EQ(secretary2.getOffice(), nullptr);
}

}  // namespace
