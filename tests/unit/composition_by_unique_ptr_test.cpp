#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

// The example keeps its classes in main.cpp, as composition does: the test
// compiles that file with its main renamed, so the tests run the very code
// of the program, and GoogleTest's main runs them.
#define main composition_by_unique_ptr_main
#include "main.cpp"
#undef main

#include "explicit_cases.h"

namespace {

// A block cannot be copied, and moves without throwing.
static_assert(!std::is_copy_constructible<OfficeBlock>::value, "a block cannot be copied");
static_assert(!std::is_copy_assignable<OfficeBlock>::value, "a block cannot be copy-assigned");
static_assert(std::is_nothrow_move_constructible<OfficeBlock>::value,
              "a block moves without throwing");
static_assert(std::is_nothrow_move_assignable<OfficeBlock>::value,
              "a block is move-assigned without throwing");
static_assert(!std::is_default_constructible<OfficeBlock>::value, "a block needs a house number");
// The getters let a caller read an office, but not change it through the
// pointer, and work on a const block. (A pointer to const does not stop
// delete: the office stays the block's, and no caller deletes it.)
static_assert(
    std::is_same<decltype(std::declval<const OfficeBlock&>().getOffice1()), const Office*>::value,
    "getOffice1() is const and returns a const Office*");
static_assert(
    std::is_same<decltype(std::declval<const OfficeBlock&>().getOffice2()), const Office*>::value,
    "getOffice2() is const and returns a const Office*");
static_assert(std::is_same<decltype(std::declval<const Office&>().getWorkSpaces()), int>::value,
              "getWorkSpaces() is const");

// What printOfficeBlockDetails writes to std::cout, caught in a string.
std::string detailsOf(const OfficeBlock& block) {
    std::ostringstream captured;
    std::streambuf* const original = std::cout.rdbuf(captured.rdbuf());
    block.printOfficeBlockDetails();
    std::cout.rdbuf(original);
    return captured.str();
}

TEST(CompositionByUniquePtrBlock, IsMadeWithOfficesOfFourAndFiveWorkspaces) {
    const OfficeBlock block(10);
    ASSERT_NE(block.getOffice1(), nullptr);
    ASSERT_NE(block.getOffice2(), nullptr);
    EXPECT_NE(block.getOffice1(), block.getOffice2());
    EXPECT_EQ(block.getOffice1()->getWorkSpaces(), 4);
    EXPECT_EQ(block.getOffice2()->getWorkSpaces(), 5);
}

TEST(CompositionByUniquePtrBlock, TakeOffice2HandsOverTheVeryOffice) {
    OfficeBlock block(10);
    const Office* const before = block.getOffice2();
    const std::unique_ptr<Office> taken = block.takeOffice2();
    EXPECT_EQ(taken.get(), before);
    EXPECT_EQ(block.getOffice2(), nullptr);
    EXPECT_NE(block.getOffice1(), nullptr);
    // Nothing is left to take.
    EXPECT_EQ(block.takeOffice2(), nullptr);
}

TEST(CompositionByUniquePtrBlock, GiveOffice2KeepsTheVeryOfficeGiven) {
    OfficeBlock block(10);
    Office* const office = new Office(7);
    block.giveOffice2(std::unique_ptr<Office>(office));
    EXPECT_EQ(block.getOffice2(), office);
    EXPECT_EQ(block.getOffice2()->getWorkSpaces(), 7);
}

// Handing an office over moves a unique_ptr, which cannot throw: both calls
// are declared noexcept, so a caller can rely on a hand-over that never fails
// half way.
TEST(CompositionByUniquePtrBlock, HandingAnOfficeOverIsNoexcept) {
    OfficeBlock block(10);
    std::unique_ptr<Office> office;
    EXPECT_TRUE(noexcept(block.takeOffice2())) << "takeOffice2() is not declared noexcept";
    EXPECT_TRUE(noexcept(block.giveOffice2(std::move(office))))
        << "giveOffice2() is not declared noexcept";
}

TEST(CompositionByUniquePtrBlock, OfficeHandedFromOneBlockToAnother) {
    OfficeBlock myBase(10);
    OfficeBlock annex(20);
    const Office* const moving = myBase.getOffice2();
    annex.giveOffice2(myBase.takeOffice2());
    EXPECT_EQ(annex.getOffice2(), moving);
    EXPECT_EQ(myBase.getOffice2(), nullptr);
}

// Each case does something to a block of house 10, then checks the line the
// block prints.
struct PrintCase {
    const char* name;
    void (*change)(OfficeBlock&);
    const char* line;
};

void PrintTo(const PrintCase& c, std::ostream* out) {
    *out << c.name;
}

const PrintCase kPrintCases[] = {
    {"AsMade", [](OfficeBlock&) {},
     "OfficeBlock 10: office1 workspaces = 4, office2 workspaces = 5\n"},
    {"Office2Taken", [](OfficeBlock& b) { b.takeOffice2(); },
     "OfficeBlock 10: office1 workspaces = 4, office2: none\n"},
    {"Office2TakenAndGivenBack", [](OfficeBlock& b) { b.giveOffice2(b.takeOffice2()); },
     "OfficeBlock 10: office1 workspaces = 4, office2 workspaces = 5\n"},
    {"GivenAnotherOffice2",
     [](OfficeBlock& b) { b.giveOffice2(std::unique_ptr<Office>(new Office(7))); },
     "OfficeBlock 10: office1 workspaces = 4, office2 workspaces = 7\n"},
    {"GivenNull", [](OfficeBlock& b) { b.giveOffice2(nullptr); },
     "OfficeBlock 10: office1 workspaces = 4, office2: none\n"},
    {"GivenAnOffice2AfterTheTake",
     [](OfficeBlock& b) {
         b.takeOffice2();
         b.giveOffice2(std::unique_ptr<Office>(new Office(0)));
     },
     "OfficeBlock 10: office1 workspaces = 4, office2 workspaces = 0\n"},
    {"MovedFrom",
     [](OfficeBlock& b) {
         const OfficeBlock other(std::move(b));
         EXPECT_NE(other.getOffice1(), nullptr);
     },
     "OfficeBlock 10: office1: none, office2: none\n"},
    {"MovedFromByAssignment",
     [](OfficeBlock& b) {
         OfficeBlock other(20);
         other = std::move(b);
         EXPECT_NE(other.getOffice1(), nullptr);
     },
     "OfficeBlock 10: office1: none, office2: none\n"},
    {"GivenTheOffice2OfAMovedFromBlock",
     [](OfficeBlock& b) {
         OfficeBlock source(20);
         const OfficeBlock other(std::move(source));
         b.giveOffice2(source.takeOffice2());
         EXPECT_NE(other.getOffice2(), nullptr);
     },
     "OfficeBlock 10: office1 workspaces = 4, office2: none\n"},
};

class CompositionByUniquePtrPrinting : public ::testing::TestWithParam<PrintCase> {};

TEST_P(CompositionByUniquePtrPrinting, PrintsEachOfficeOrNone) {
    OfficeBlock block(10);
    GetParam().change(block);
    EXPECT_EQ(detailsOf(block), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Blocks, CompositionByUniquePtrPrinting, ::testing::ValuesIn(kPrintCases),
                         ::testing::PrintToStringParamName());

TEST(CompositionByUniquePtrMove, MovedBlockHoldsTheVeryOfficesAndTheHouseNumber) {
    OfficeBlock source(10);
    const Office* const first = source.getOffice1();
    const Office* const second = source.getOffice2();
    const OfficeBlock moved(std::move(source));
    EXPECT_EQ(moved.getOffice1(), first);
    EXPECT_EQ(moved.getOffice2(), second);
    EXPECT_EQ(source.getOffice1(), nullptr);
    EXPECT_EQ(source.getOffice2(), nullptr);
    EXPECT_EQ(detailsOf(moved), "OfficeBlock 10: office1 workspaces = 4, office2 workspaces = 5\n");
}

TEST(CompositionByUniquePtrMove, MoveAssignmentTakesTheOfficesAndTheHouseNumber) {
    OfficeBlock source(10);
    OfficeBlock target(20);
    target.takeOffice2();
    const Office* const first = source.getOffice1();
    const Office* const second = source.getOffice2();
    target = std::move(source);
    EXPECT_EQ(target.getOffice1(), first);
    EXPECT_EQ(target.getOffice2(), second);
    EXPECT_EQ(detailsOf(target),
              "OfficeBlock 10: office1 workspaces = 4, office2 workspaces = 5\n");
}

TEST(CompositionByUniquePtrOffice, ReadsBackItsCount) {
    const Office office(7);
    EXPECT_EQ(office.getWorkSpaces(), 7);
}

// Nothing but an int makes an office or a block, and only explicitly.
using Constructors = ::testing::Types<explicit_cases::MadeFrom<Office, int>,
                                      explicit_cases::MadeFrom<OfficeBlock, int>>;
INSTANTIATE_TYPED_TEST_SUITE_P(CompositionByUniquePtr, OneArgumentConstructor, Constructors,
                               ByPlaceInTheList);

}  // namespace
