// The checks that an example's interface probe is written with: one for each
// member that the example's tests use. Each check is a static_assert whose
// message starts with "interface: " and names the member in one line, so a
// folder that lacks a member, or declares it otherwise, is told which one,
// and the compiler goes on to report every other member that differs.
#ifndef TESTS_INTERFACE_PROBE_H
#define TESTS_INTERFACE_PROBE_H

#include <type_traits>

namespace interface_probe {

// void, for any well-formed type: the detection of a member below is
// SFINAE on it (std::void_t is C++17).
template <class...>
struct Void {
    using type = void;
};

}  // namespace interface_probe

// A member function or data member Class::member whose address has exactly
// the type Pointer, for example "int (Office::*)() const". A member that is
// missing, private, overloaded or of another type fails the check.
#define INTERFACE_MEMBER(Class, member, Pointer, declaration)                                    \
    template <class T, class = void>                                                             \
    struct Has_##Class##_##member : std::false_type {};                                          \
    template <class T>                                                                           \
    struct Has_##Class##_##member<T, typename interface_probe::Void<decltype(&T::member)>::type> \
        : std::is_same<decltype(&T::member), Pointer> {};                                        \
    static_assert(Has_##Class##_##member<Class>::value,                                          \
                  "interface: " declaration " is missing or declared differently")

// Any other property of the interface, as a condition, and the line that
// says what is wrong when it does not hold.
#define INTERFACE_REQUIRES(condition, text) static_assert(condition, "interface: " text)

#endif
