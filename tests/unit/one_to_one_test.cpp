/*
 * Tests an Office and Secretary linked by plain pointers that are not kept in step. Linking from
 * the office sets both sides, linking from the secretary sets only its own, and a partner that is
 * replaced keeps its old pointer. The tests link objects on the stack and read both getters back,
 * so these one-sided links are pinned as expected results. The shared typed suites for
 * constructors and roles are instantiated at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "Office.h"
#include "Secretary.h"
#include "explicit_cases.h"
#include "role_cases.h"

namespace {

// The later checks for null depend on this: a null there means that the side was left alone.
TEST(OneToOneLinking, UnlinkedObjectsReadAsNull) {
    Office office(101);
    Secretary secretary("facultySecretary");
    EXPECT_EQ(office.getSecretary(), nullptr);
    EXPECT_EQ(secretary.getOffice(), nullptr);
    EXPECT_EQ(office.getRoom(), 101);
    EXPECT_STREQ(secretary.getRole(), "facultySecretary");
}

TEST(OneToOneLinking, AddSecretaryLinksTheVeryObjectsOnBothSides) {
    Office office(101);
    Secretary secretary("facultySecretary");
    office.addSecretary(&secretary);
    EXPECT_EQ(office.getSecretary(), &secretary);
    EXPECT_EQ(secretary.getOffice(), &office);
    // Follows the link from each side, so the room and the role are read through the partner.
    EXPECT_EQ(secretary.getOffice()->getRoom(), 101);
    EXPECT_STREQ(office.getSecretary()->getRole(), "facultySecretary");
}

TEST(OneToOneLinking, SecondSecretaryReplacesTheOfficesLinkOnly) {
    Office office(101);
    Secretary first("first");
    Secretary second("second");
    office.addSecretary(&first);
    office.addSecretary(&second);
    EXPECT_EQ(office.getSecretary(), &second);
    EXPECT_EQ(second.getOffice(), &office);
    // The first secretary is not told that it was replaced: it still names the office, whose own
    // link now names the second.
    EXPECT_EQ(first.getOffice(), &office);
}

// The secretary follows the second office, and the first office, which
// nothing unlinks, still points at the secretary.
TEST(OneToOneLinking, SecretaryLinkedFromASecondOfficePointsAtTheSecond) {
    Office first(101);
    Office second(102);
    Secretary secretary("facultySecretary");
    first.addSecretary(&secretary);
    second.addSecretary(&secretary);
    EXPECT_EQ(second.getSecretary(), &secretary);
    EXPECT_EQ(secretary.getOffice(), &second);
    EXPECT_EQ(first.getSecretary(), &secretary);
}

// Unlike addSecretary, addOffice does not call back to set the other side.
TEST(OneToOneLinking, AddOfficeAloneSetsOnlyTheSecretarysSide) {
    Office office(101);
    Secretary secretary("facultySecretary");
    secretary.addOffice(&office);
    EXPECT_EQ(secretary.getOffice(), &office);
    EXPECT_EQ(office.getSecretary(), nullptr);
}

TEST(OneToOneLinking, CopyOfAnOfficeIsNotLinkedBack) {
    Office office(101);
    Secretary secretary("facultySecretary");
    office.addSecretary(&secretary);
    // The copy takes over the pointer to the secretary, but nothing tells the secretary, whose one
    // link stays with the original.
    Office copy = office;
    EXPECT_EQ(copy.getSecretary(), &secretary);
    EXPECT_EQ(secretary.getOffice(), &office);
    EXPECT_NE(secretary.getOffice(), &copy);
}

TEST(OneToOneLinking, NullArgumentsLeaveTheLinksAsTheyWere) {
    Office office(101);
    Secretary secretary("facultySecretary");

    office.addSecretary(nullptr);
    secretary.addOffice(nullptr);
    EXPECT_EQ(office.getSecretary(), nullptr);
    EXPECT_EQ(secretary.getOffice(), nullptr);

    // Repeats the null calls on a linked pair. The first round could not tell a null that is
    // ignored from one that clears the link.
    office.addSecretary(&secretary);
    office.addSecretary(nullptr);
    secretary.addOffice(nullptr);
    EXPECT_EQ(office.getSecretary(), &secretary);
    EXPECT_EQ(secretary.getOffice(), &office);
}

// The secretaries of this example, for the shared role cases: an office
// linked to one shows the secretary's role through its link.
struct OneToOneSecretaries {
    using SecretaryType = Secretary;
    // The one addSecretary call has to set both sides, since the link is then read from each.
    static void expectLinkedWithRole(Secretary& secretary, const std::string& role) {
        Office office(101);
        office.addSecretary(&secretary);
        EXPECT_EQ(office.getSecretary(), &secretary);
        EXPECT_EQ(secretary.getOffice(), &office);
        EXPECT_EQ(std::string(office.getSecretary()->getRole()), role);
    }
};

using Constructors = ::testing::Types<explicit_cases::MadeFrom<Office, int>,
                                      explicit_cases::MadeFrom<Secretary, const char*>>;
INSTANTIATE_TYPED_TEST_SUITE_P(OneToOne, OneArgumentConstructor, Constructors, ByPlaceInTheList);
// Runs the role tests of role_cases.h with OneToOneSecretaries as their TypeParam, the list's only
// type, so its place is 0.
INSTANTIATE_TYPED_TEST_SUITE_P(OneToOne, SecretaryRole, ::testing::Types<OneToOneSecretaries>,
                               ByPlaceInTheList);

}  // namespace
