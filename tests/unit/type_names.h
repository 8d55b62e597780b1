// Names each instance of a typed test by its type's place in the list, as
// GoogleTest does by default. It is passed to INSTANTIATE_TYPED_TEST_SUITE_P
// all the same, because Clang's -Wpedantic wants the macro's last,
// variadic, argument given.
#ifndef TESTS_TYPE_NAMES_H
#define TESTS_TYPE_NAMES_H

#include <string>

struct ByPlaceInTheList {
    template <class T>
    static std::string GetName(int place) {
        return std::to_string(place);
    }
};

#endif
