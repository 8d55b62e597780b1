/*
 * Checks through the public interface that an OfficeBlock refers to offices owned by its caller
 * and keeps no copies of them. Two kinds of evidence are used: the address of what a getter
 * returns, and the text a block prints after an office has changed. The offices are locals
 * declared before the blocks that use them, so each block ends first. A table of cases then pins
 * the exact printed line, and a shared typed suite covers the one-argument constructor of Office.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

#include "Office.h"
#include "OfficeBlock.h"
#include "explicit_cases.h"

namespace {

// The address of an office. A const reference binds to a copy as well, so a
// getter that returned a copy would still compile here, and the address of
// the copy would differ from the office's.
const Office* addressOf(const Office& office) {
    return &office;
}

// What printOfficeBlockDetails writes to std::cout, caught in a string.
std::string detailsOf(OfficeBlock& block) {
    std::ostringstream captured;
    // Passing a buffer to rdbuf installs it and returns the previous one, which is needed for the
    // restore below.
    std::streambuf* const original = std::cout.rdbuf(captured.rdbuf());
    block.printOfficeBlockDetails();
    // Must run before the return destroys captured, or std::cout would be left pointing at a dead
    // buffer.
    std::cout.rdbuf(original);
    return captured.str();
}

TEST(AggregationOffice, ReadsBackItsCountAndTakesANewOne) {
    Office office(4);
    EXPECT_EQ(office.getWorkSpaces(), 4);
    office.setWorkSpaces(9);
    EXPECT_EQ(office.getWorkSpaces(), 9);
}

TEST(AggregationOffice, HasNoDefaultConstructor) {
    EXPECT_FALSE(std::is_default_constructible<Office>::value);
}

TEST(AggregationBlock, GettersReturnTheVeryOfficesGiven) {
    Office first(4);
    Office second(5);
    OfficeBlock block(10, first, second);
    EXPECT_EQ(addressOf(block.getOffice1()), &first);
    EXPECT_EQ(addressOf(block.getOffice2()), &second);
}

TEST(AggregationBlock, GettersReturnReferences) {
    // decltype does not evaluate its operand, so no block is made. The match is exact: Office by
    // value or const Office& would fail. The extra parentheses keep the comma inside is_same from
    // splitting the macro's argument.
    EXPECT_TRUE(
        (std::is_same<decltype(std::declval<OfficeBlock&>().getOffice1()), Office&>::value));
    EXPECT_TRUE(
        (std::is_same<decltype(std::declval<OfficeBlock&>().getOffice2()), Office&>::value));
}

TEST(AggregationBlock, ChangeThroughAGetterReachesTheOffice) {
    Office first(4);
    Office second(5);
    OfficeBlock block(10, first, second);
    // Two different new values, 7 and 8, so getters that were swapped would be caught as well.
    block.getOffice1().setWorkSpaces(7);
    block.getOffice2().setWorkSpaces(8);
    EXPECT_EQ(first.getWorkSpaces(), 7);
    EXPECT_EQ(second.getWorkSpaces(), 8);
}

TEST(AggregationSharing, OneOfficeInTwoBlocks) {
    Office front(4);
    Office shared(5);
    Office back(6);
    OfficeBlock myBase(10, front, shared);
    OfficeBlock annex(20, shared, back);
    EXPECT_EQ(addressOf(myBase.getOffice2()), &shared);
    EXPECT_EQ(addressOf(annex.getOffice1()), &shared);
    EXPECT_EQ(addressOf(myBase.getOffice1()), &front);
    EXPECT_EQ(addressOf(annex.getOffice2()), &back);
}

TEST(AggregationSharing, OneOfficeAsBothOfficesOfABlock) {
    Office only(3);
    OfficeBlock block(30, only, only);
    EXPECT_EQ(addressOf(block.getOffice1()), &only);
    EXPECT_EQ(addressOf(block.getOffice2()), &only);
    // One write, from 3 to 9, must show in both places of the printed line.
    block.getOffice1().setWorkSpaces(9);
    EXPECT_EQ(detailsOf(block), "OfficeBlock 30: office1 workspaces = 9, office2 workspaces = 9\n");
}

TEST(AggregationSharing, AChangeIsSeenByEveryBlockThatUsesTheOffice) {
    Office front(4);
    Office shared(5);
    Office back(6);
    OfficeBlock myBase(10, front, shared);
    OfficeBlock annex(20, shared, back);
    OfficeBlock tower(30, back, shared);

    // One write, from 5 to 8, is expected in three places: office2 of myBase, office1 of annex and
    // office2 of tower.
    shared.setWorkSpaces(8);
    EXPECT_EQ(detailsOf(myBase),
              "OfficeBlock 10: office1 workspaces = 4, office2 workspaces = 8\n");
    EXPECT_EQ(detailsOf(annex), "OfficeBlock 20: office1 workspaces = 8, office2 workspaces = 6\n");
    EXPECT_EQ(detailsOf(tower), "OfficeBlock 30: office1 workspaces = 6, office2 workspaces = 8\n");

    // A change made through one block reaches the others too.
    annex.getOffice2().setWorkSpaces(2);
    // back is office2 of annex and office1 of tower, so its 6 becomes 2 here.
    EXPECT_EQ(detailsOf(tower), "OfficeBlock 30: office1 workspaces = 2, office2 workspaces = 8\n");
}

TEST(AggregationLifetime, ABlockThatEndsLeavesItsOfficesAsTheyWere) {
    Office first(4);
    Office second(5);
    {
        OfficeBlock block(10, first, second);
        block.getOffice1().setWorkSpaces(6);
    }
    // The block is gone by now; the 6 written through it stays in first, and second keeps its 5.
    EXPECT_EQ(first.getWorkSpaces(), 6);
    EXPECT_EQ(second.getWorkSpaces(), 5);
    // The offices can go on into another block.
    OfficeBlock next(20, second, first);
    EXPECT_EQ(detailsOf(next), "OfficeBlock 20: office1 workspaces = 5, office2 workspaces = 6\n");
}

TEST(AggregationCopy, IsCopyConstructibleButNotCopyAssignable) {
    // A class with reference members behaves this way by default: a copy can bind to the same
    // objects, but assignment cannot rebind a reference.
    EXPECT_TRUE(std::is_copy_constructible<OfficeBlock>::value);
    EXPECT_FALSE(std::is_copy_assignable<OfficeBlock>::value);
}

TEST(AggregationCopy, ACopySharesTheOffices) {
    Office first(4);
    Office second(5);
    OfficeBlock block(10, first, second);
    OfficeBlock copy = block;
    EXPECT_EQ(addressOf(copy.getOffice1()), &first);
    EXPECT_EQ(addressOf(copy.getOffice2()), &second);
    // A change through one block is seen through the other.
    block.getOffice1().setWorkSpaces(7);
    EXPECT_EQ(detailsOf(copy), "OfficeBlock 10: office1 workspaces = 7, office2 workspaces = 5\n");
    copy.getOffice2().setWorkSpaces(2);
    EXPECT_EQ(detailsOf(block), "OfficeBlock 10: office1 workspaces = 7, office2 workspaces = 2\n");
}

// One block to print: its house number, its offices' counts, and the line
// it must print, end included.
struct Case {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    int houseNo;
    int workSpaces1;
    int workSpaces2;
    const char* line;
};

// Names each instance of the table's test.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The lowest 32-bit int is written as -2147483647 - 1 because 2147483648 does not fit in an int,
// and the minus sign is applied only after the literal is read.
const Case kCases[] = {
    {"program", 10, 4, 5, "OfficeBlock 10: office1 workspaces = 4, office2 workspaces = 5\n"},
    {"zero", 0, 0, 0, "OfficeBlock 0: office1 workspaces = 0, office2 workspaces = 0\n"},
    {"negative", -10, -4, -1,
     "OfficeBlock -10: office1 workspaces = -4, office2 workspaces = -1\n"},
    {"largest", 2147483647, 2147483647, 1000000,
     "OfficeBlock 2147483647: office1 workspaces = 2147483647, office2 workspaces = 1000000\n"},
    {"smallest", -2147483647 - 1, 7, -2147483647 - 1,
     "OfficeBlock -2147483648: office1 workspaces = 7, office2 workspaces = -2147483648\n"},
};

class AggregationDetails : public ::testing::TestWithParam<Case> {};

TEST_P(AggregationDetails, PrintsHouseNumberThenEachOfficesCount) {
    Office first(GetParam().workSpaces1);
    Office second(GetParam().workSpaces2);
    OfficeBlock block(GetParam().houseNo, first, second);
    // detailsOf returns a std::string, so the comparison with the const char* is by content, not
    // by pointer.
    EXPECT_EQ(detailsOf(block), GetParam().line);
}

// PrintToStringParamName prints the parameter through PrintTo above, so a failure is reported
// under a name such as "zero" rather than an index.
INSTANTIATE_TEST_SUITE_P(Blocks, AggregationDetails, ::testing::ValuesIn(kCases),
                         ::testing::PrintToStringParamName());

using Constructors = ::testing::Types<explicit_cases::MadeFrom<Office, int>>;
// Requires that an int can construct an Office but does not convert to one implicitly.
INSTANTIATE_TYPED_TEST_SUITE_P(Aggregation, OneArgumentConstructor, Constructors, ByPlaceInTheList);

}  // namespace
