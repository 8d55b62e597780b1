/*
 * Checks offices and secretaries that store copies of each other instead of pointers. Linking
 * through an office first puts a copy of the secretary into the office, then a copy of that
 * updated office into the secretary, so each copy shows its original as it was at that moment. The
 * tests read these snapshots through the getters, down through nested copies, and confirm that
 * later links, deletes and edits to returned lists do not reach them. Null arguments, repeated
 * links and the shared constructor and role suites complete the set.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Office.h"
#include "Secretary.h"
#include "explicit_cases.h"
#include "role_cases.h"

namespace {

TEST(ManyToManyRendering, UnlinkedObjectsRenderAnEmptyList) {
    Office office(101);
    Secretary secretary("secretary1");
    EXPECT_EQ(office.getSecretariesToString(), "101: ");
    EXPECT_EQ(secretary.getOfficesToString(), "secretary1: ");
    EXPECT_EQ(Office(-7).getSecretariesToString(), "-7: ");
    EXPECT_EQ(Secretary("").getOfficesToString(), ": ");
}

TEST(ManyToManyRendering, RoomAndRoleReadBack) {
    Office office(102);
    Secretary secretary("secretary2");
    EXPECT_EQ(office.getRoom(), 102);
    EXPECT_STREQ(secretary.getRole(), "secretary2");
}

// The three links the program makes, on objects the test owns.
class DriverLinks : public ::testing::Test {
protected:
    Office office101{101};
    Office office102{102};
    Secretary secretary1{"secretary1"};
    Secretary secretary2{"secretary2"};

    // The order decides what the copies hold: secretary2 is linked to 101 before 102, so the copy
    // of her in 102 already lists 101. Swapping the last two calls would change most nested
    // results below.
    void SetUp() override {
        office101.addSecretary(&secretary1);
        office101.addSecretary(&secretary2);
        office102.addSecretary(&secretary2);
    }
};

TEST_F(DriverLinks, OriginalsRenderEveryLink) {
    EXPECT_EQ(secretary1.getOfficesToString(), "secretary1: 101 ");
    EXPECT_EQ(secretary2.getOfficesToString(), "secretary2: 101 102 ");
    EXPECT_EQ(office101.getSecretariesToString(), "101: secretary1 secretary2 ");
    EXPECT_EQ(office102.getSecretariesToString(), "102: secretary2 ");
}

TEST_F(DriverLinks, SecretaryCopiesHeldByAnOfficeDoNotListIt) {
    std::vector<Secretary> in101 = office101.getSecretaries();
    // Stops the test before the indexing below if a copy is absent.
    ASSERT_EQ(in101.size(), 2U);
    // The office takes its copy before the secretary records the office, so the copy does not yet
    // know of this link.
    EXPECT_EQ(in101[0].getOfficesToString(), "secretary1: ");
    EXPECT_EQ(in101[1].getOfficesToString(), "secretary2: ");

    // secretary2 was copied into 102 after it had been linked to 101.
    std::vector<Secretary> in102 = office102.getSecretaries();
    ASSERT_EQ(in102.size(), 1U);
    EXPECT_EQ(in102[0].getOfficesToString(), "secretary2: 101 ");
}

TEST_F(DriverLinks, OfficeCopiesHeldByASecretaryListSecretariesUpToThatLink) {
    std::vector<Office> of1 = secretary1.getOffices();
    ASSERT_EQ(of1.size(), 1U);
    // This copy of 101 was taken during the first link, before secretary2 was added, so it lists
    // secretary1 alone although the original now lists both.
    EXPECT_EQ(of1[0].getSecretariesToString(), "101: secretary1 ");

    std::vector<Office> of2 = secretary2.getOffices();
    ASSERT_EQ(of2.size(), 2U);
    // Taken during the second link, after 101 had stored its copy of secretary2, so both names
    // appear.
    EXPECT_EQ(of2[0].getSecretariesToString(), "101: secretary1 secretary2 ");
    EXPECT_EQ(of2[1].getSecretariesToString(), "102: secretary2 ");
}

TEST_F(DriverLinks, NestedCopiesKeepWhatTheyHeldWhenTaken) {
    // secretary2 -> copy of 102 -> copy of secretary2 -> copy of 101.
    std::vector<Secretary> in102copy = secretary2.getOffices()[1].getSecretaries();
    ASSERT_EQ(in102copy.size(), 1U);
    EXPECT_EQ(in102copy[0].getOfficesToString(), "secretary2: 101 ");
    std::vector<Office> deepest = in102copy[0].getOffices();
    ASSERT_EQ(deepest.size(), 1U);
    EXPECT_EQ(deepest[0].getSecretariesToString(), "101: secretary1 secretary2 ");
}

// Declared ahead because the two overloads call each other. The default indent is given here and
// must not be repeated in the definition further down.
std::string snapshotTree(Secretary& secretary, const std::string& indent = "");

// An object's rendering and, indented below it, the tree of every copy it
// holds, to any depth.
std::string snapshotTree(Office& office, const std::string& indent = "") {
    std::string text = indent + office.getSecretariesToString() + "\n";
    // The loop keeps the returned vector alive until it ends, so the references to its elements
    // stay valid. The recursion stops because each copy holds only copies made before it, down to
    // one with an empty list.
    for (Secretary& copy : office.getSecretaries()) {
        text += snapshotTree(copy, indent + "  ");
    }
    return text;
}

std::string snapshotTree(Secretary& secretary, const std::string& indent) {
    std::string text = indent + secretary.getOfficesToString() + "\n";
    for (Office& copy : secretary.getOffices()) {
        text += snapshotTree(copy, indent + "  ");
    }
    return text;
}

// The same trees as the object diagram in the example's README.
TEST_F(DriverLinks, WholeSnapshotTree) {
    // Office 101 goes only one level deep: both secretaries were unlinked when they were copied
    // into it.
    EXPECT_EQ(snapshotTree(office101),
              "101: secretary1 secretary2 \n"
              "  secretary1: \n"
              "  secretary2: \n");
    EXPECT_EQ(snapshotTree(office102),
              "102: secretary2 \n"
              "  secretary2: 101 \n"
              "    101: secretary1 secretary2 \n"
              "      secretary1: \n"
              "      secretary2: \n");
    EXPECT_EQ(snapshotTree(secretary1),
              "secretary1: 101 \n"
              "  101: secretary1 \n"
              "    secretary1: \n");
    // The second branch is the deepest: the copy of 102 holds secretary2 as she was when linked to
    // 101 only, and her copy of 101 holds both secretaries with empty lists.
    EXPECT_EQ(snapshotTree(secretary2),
              "secretary2: 101 102 \n"
              "  101: secretary1 secretary2 \n"
              "    secretary1: \n"
              "    secretary2: \n"
              "  102: secretary2 \n"
              "    secretary2: 101 \n"
              "      101: secretary1 secretary2 \n"
              "        secretary1: \n"
              "        secretary2: \n");
}

TEST_F(DriverLinks, CopiesDoNotFollowLaterLinksOfTheOriginal) {
    Office office103(103);
    // Changes the original secretary1 after copies of her were stored in office 101 and, through
    // that office, in secretary2.
    office103.addSecretary(&secretary1);
    EXPECT_EQ(secretary1.getOfficesToString(), "secretary1: 101 103 ");
    EXPECT_EQ(office101.getSecretaries()[0].getOfficesToString(), "secretary1: ");
    // Follows secretary2 to her copy of 101 and on to the copy of secretary1 inside it, which must
    // still be empty two levels down.
    EXPECT_EQ(secretary2.getOffices()[0].getSecretaries()[0].getOfficesToString(), "secretary1: ");
}

TEST(ManyToManyLinking, LinkingTwiceRecordsTwiceOnBothSides) {
    Office office(101);
    Secretary secretary("secretary1");
    office.addSecretary(&secretary);
    // Nothing filters repeats here: the second call adds another entry on each side.
    office.addSecretary(&secretary);
    EXPECT_EQ(office.getSecretariesToString(), "101: secretary1 secretary1 ");
    EXPECT_EQ(secretary.getOfficesToString(), "secretary1: 101 101 ");
    // The second copy was taken after the first link, so it lists the office.
    std::vector<Secretary> copies = office.getSecretaries();
    ASSERT_EQ(copies.size(), 2U);
    EXPECT_EQ(copies[0].getOfficesToString(), "secretary1: ");
    EXPECT_EQ(copies[1].getOfficesToString(), "secretary1: 101 ");
}

TEST(ManyToManyLinking, AddOfficeAloneTouchesOnlyTheSecretary) {
    Office office(101);
    Secretary secretary("secretary1");
    // Unlike addSecretary, which records the link on both sides, this call stores a copy of the
    // office and leaves the office itself unchanged.
    secretary.addOffice(&office);
    EXPECT_EQ(secretary.getOfficesToString(), "secretary1: 101 ");
    EXPECT_EQ(office.getSecretariesToString(), "101: ");
    EXPECT_TRUE(office.getSecretaries().empty());
}

TEST(ManyToManyLinking, NullArgumentsAreIgnored) {
    Office office(101);
    Secretary secretary("secretary1");
    // A real link comes first, so that the null calls would show if they added, removed or cleared
    // anything.
    office.addSecretary(&secretary);

    office.addSecretary(nullptr);
    secretary.addOffice(nullptr);

    EXPECT_EQ(office.getSecretariesToString(), "101: secretary1 ");
    EXPECT_EQ(secretary.getOfficesToString(), "secretary1: 101 ");
}

TEST(ManyToManyLinking, CopiesStayValidAfterTheirOriginalIsDeleted) {
    // On the heap, so that it can end before the secretary that holds a copy of it.
    Office* office = new Office(101);
    Secretary secretary("secretary1");
    office->addSecretary(&secretary);
    delete office;
    EXPECT_EQ(secretary.getOfficesToString(), "secretary1: 101 ");
    // The stored office has its own copy of the secretary too, so nothing reached from here
    // depends on the deleted original.
    EXPECT_EQ(secretary.getOffices()[0].getSecretariesToString(), "101: secretary1 ");
}

TEST(ManyToManyLinking, ReturnedListsAreCopies) {
    Office office(101);
    Secretary secretary("secretary1");
    Secretary other("other");
    office.addSecretary(&secretary);

    std::vector<Secretary> secretaries = office.getSecretaries();
    secretaries.push_back(other);
    EXPECT_EQ(office.getSecretariesToString(), "101: secretary1 ");
    // Adding and clearing are checked separately: the first shows that no extra entry gets in, the
    // second that none is lost.
    secretaries.clear();
    EXPECT_EQ(office.getSecretariesToString(), "101: secretary1 ");
    EXPECT_EQ(office.getSecretaries().size(), 1U);

    std::vector<Office> offices = secretary.getOffices();
    offices.push_back(Office(102));
    EXPECT_EQ(secretary.getOfficesToString(), "secretary1: 101 ");
    offices.clear();
    EXPECT_EQ(secretary.getOfficesToString(), "secretary1: 101 ");
    EXPECT_EQ(secretary.getOffices().size(), 1U);
}

// A change made straight to what a getter returns must not reach the object:
// so the getter must return a new vector, not a reference to its list.
TEST(ManyToManyLinking, GettersReturnNewVectorsNotTheLists) {
    // The comparison fails for a reference return type. The extra parentheses keep the comma in
    // the template arguments from splitting the macro's arguments.
    EXPECT_TRUE((std::is_same<decltype(std::declval<Office&>().getSecretaries()),
                              std::vector<Secretary>>::value));
    EXPECT_TRUE((std::is_same<decltype(std::declval<Secretary&>().getOffices()),
                              std::vector<Office>>::value));

    Office office(101);
    Secretary secretary("secretary1");
    office.addSecretary(&secretary);
    // Clears the temporary vector, which is then discarded. If the getter returned its own list by
    // reference, this would empty the office.
    office.getSecretaries().clear();
    secretary.getOffices().clear();
    EXPECT_EQ(office.getSecretariesToString(), "101: secretary1 ");
    EXPECT_EQ(secretary.getOfficesToString(), "secretary1: 101 ");
}

// A number or a text never turns into an office or a secretary by accident.
// The secretaries of this example, for the shared role cases: each side of
// a link shows the role.
struct ManyToManySecretaries {
    using SecretaryType = Secretary;
    // Needs an unlinked secretary, or the first check fails. The local office ends on return, but
    // the secretary keeps her copy of it, so each call needs a new secretary.
    static void expectLinkedWithRole(Secretary& secretary, const std::string& role) {
        EXPECT_EQ(secretary.getOfficesToString(), role + ": ");
        Office office(101);
        office.addSecretary(&secretary);
        EXPECT_EQ(office.getSecretariesToString(), "101: " + role + " ");
        EXPECT_EQ(secretary.getOfficesToString(), role + ": 101 ");
    }
};

using Constructors = ::testing::Types<explicit_cases::MadeFrom<Office, int>,
                                      explicit_cases::MadeFrom<Secretary, const char*>>;
// One run of the shared suite for each type in Constructors: an office made from an int and a
// secretary made from a C string.
INSTANTIATE_TYPED_TEST_SUITE_P(ManyToMany, OneArgumentConstructor, Constructors, ByPlaceInTheList);
INSTANTIATE_TYPED_TEST_SUITE_P(ManyToMany, SecretaryRole, ::testing::Types<ManyToManySecretaries>,
                               ByPlaceInTheList);

}  // namespace
