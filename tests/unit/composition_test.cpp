// The composition example keeps its classes in main.cpp, so they are read
// from there, with its main renamed: the test program's main is
// GoogleTest's.
#define main composition_main
#include "main.cpp"
#undef main

#include <gtest/gtest.h>

#include "explicit_cases.h"

namespace {

using Constructors = ::testing::Types<explicit_cases::MadeFrom<Office, int>,
                                      explicit_cases::MadeFrom<OfficeBlock, int>>;
INSTANTIATE_TYPED_TEST_SUITE_P(Composition, OneArgumentConstructor, Constructors, ByPlaceInTheList);

}  // namespace
