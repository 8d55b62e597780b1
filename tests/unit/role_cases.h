// The role cases of an example's Secretary class, as typed tests written
// once. Each example's test file instantiates them for its own class:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Example, SecretaryRole,
//                                  ::testing::Types<ExampleSecretaries>, ByPlaceInTheList);
//
// where ExampleSecretaries names the example's Secretary class as
// SecretaryType, and links a secretary in its static
// expectLinkedWithRole(secretary, role), checking that the link shows that
// role.
#ifndef TESTS_ROLE_CASES_H
#define TESTS_ROLE_CASES_H

#include <gtest/gtest.h>

#include <string>

#include "role_text.h"
#include "type_names.h"

// Outside any namespace, where the instantiations in the test files' unnamed
// namespaces find it.
template <class T>
class SecretaryRole : public ::testing::Test {};
TYPED_TEST_SUITE_P(SecretaryRole);

TYPED_TEST_P(SecretaryRole, IsACopyOfTheTextPassedIn) {
    using SecretaryType = typename TypeParam::SecretaryType;
    char text[] = "secretary1";
    SecretaryType secretary(text);
    text[0] = 'X';
    EXPECT_STREQ(secretary.getRole(), "secretary1");
    EXPECT_NE(static_cast<const void*>(secretary.getRole()), static_cast<const void*>(text));
}

// Each case of role_text::kCases, and linking works as for any role.
TYPED_TEST_P(SecretaryRole, EmptyForNullKeptWholeUpTo79AndCutTo79Beyond) {
    using SecretaryType = typename TypeParam::SecretaryType;
    for (const role_text::Case& c : role_text::kCases) {
        SCOPED_TRACE(::testing::PrintToString(c));
        const std::string text = role_text::ofLength(c.length);
        const std::string expected = role_text::expectedFor(c);
        SecretaryType secretary(role_text::argument(c, text));
        EXPECT_EQ(std::string(secretary.getRole()), expected);
        TypeParam::expectLinkedWithRole(secretary, expected);
    }
}

REGISTER_TYPED_TEST_SUITE_P(SecretaryRole, IsACopyOfTheTextPassedIn,
                            EmptyForNullKeptWholeUpTo79AndCutTo79Beyond);

#endif
