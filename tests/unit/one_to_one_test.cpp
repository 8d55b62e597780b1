#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "Office.h"
#include "Secretary.h"
#include "role_text.h"

namespace {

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
    EXPECT_EQ(first.getOffice(), &office);
}

// The secretary follows the second office, and the first office, which
// nothing unlinks, still points at her.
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

    office.addSecretary(&secretary);
    office.addSecretary(nullptr);
    secretary.addOffice(nullptr);
    EXPECT_EQ(office.getSecretary(), &secretary);
    EXPECT_EQ(secretary.getOffice(), &office);
}

// A number or a text never turns into an office or a secretary by accident.
TEST(OneToOneConstruction, OneArgumentConstructorsAreExplicit) {
    EXPECT_TRUE((std::is_constructible<Office, int>::value));
    EXPECT_FALSE((std::is_convertible<int, Office>::value));
    EXPECT_TRUE((std::is_constructible<Secretary, const char*>::value));
    EXPECT_FALSE((std::is_convertible<const char*, Secretary>::value));
}

TEST(OneToOneRole, IsACopyOfTheTextPassedIn) {
    char text[] = "facultySecretary";
    Secretary secretary(text);
    text[0] = 'X';
    EXPECT_STREQ(secretary.getRole(), "facultySecretary");
    EXPECT_NE(secretary.getRole(), text);
}

class OneToOneRoleCases : public ::testing::TestWithParam<role_text::Case> {};

TEST_P(OneToOneRoleCases, EmptyForNullKeptWholeUpTo79AndCutTo79Beyond) {
    const std::string text = role_text::ofLength(GetParam().length);
    const std::string expected = role_text::expectedFor(GetParam());
    Secretary secretary(role_text::argument(GetParam(), text));
    EXPECT_EQ(std::string(secretary.getRole()), expected);
    // Linking works as for any role.
    Office office(101);
    office.addSecretary(&secretary);
    EXPECT_EQ(office.getSecretary(), &secretary);
    EXPECT_EQ(secretary.getOffice(), &office);
    EXPECT_EQ(std::string(office.getSecretary()->getRole()), expected);
}

INSTANTIATE_TEST_SUITE_P(Roles, OneToOneRoleCases, ::testing::ValuesIn(role_text::kCases),
                         ::testing::PrintToStringParamName());

}  // namespace
