// The one-argument constructors of an example's classes, checked by a typed
// test written once. Each example's test file instantiates it for its own
// classes:
//
//   using Constructors = ::testing::Types<explicit_cases::MadeFrom<Office, int>>;
//   INSTANTIATE_TYPED_TEST_SUITE_P(Example, OneArgumentConstructor, Constructors,
//                                  ByPlaceInTheList);
//
// (A list of several types is named first: a macro's arguments are split at
// every comma outside parentheses.)
#ifndef TESTS_EXPLICIT_CASES_H
#define TESTS_EXPLICIT_CASES_H

#include <gtest/gtest.h>

#include <type_traits>

#include "type_names.h"

namespace explicit_cases {

// A class that is made from one argument of the given type.
template <class C, class A>
struct MadeFrom {
    using Class = C;
    using Argument = A;
};

}  // namespace explicit_cases

// The suite is outside any namespace, where the instantiations in the
// test files' unnamed namespaces find it.

template <class T>
class OneArgumentConstructor : public ::testing::Test {};
TYPED_TEST_SUITE_P(OneArgumentConstructor);

// A number or a text never turns into an object by accident. Before C++17 a
// conversion to a class that cannot be copied fails, explicit constructor or
// not; binding a const reference needs the constructor alone, so it finds an
// implicit constructor under every standard.
TYPED_TEST_P(OneArgumentConstructor, IsExplicit) {
    using Class = typename TypeParam::Class;
    using Argument = typename TypeParam::Argument;
    EXPECT_TRUE((std::is_constructible<Class, Argument>::value));
    EXPECT_FALSE((std::is_convertible<Argument, Class>::value));
    EXPECT_FALSE((std::is_convertible<Argument, const Class&>::value));
}

REGISTER_TYPED_TEST_SUITE_P(OneArgumentConstructor, IsExplicit);

#endif
