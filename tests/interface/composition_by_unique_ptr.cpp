// The members of composition_by_unique_ptr's classes that its tests use. The
// classes are in the example's main.cpp, which is compiled here with its
// main renamed, as the tests compile it.
#include <memory>
#include <type_traits>
#include <utility>

#define main composition_by_unique_ptr_main
#include "main.cpp"
#undef main

#include "interface_probe.h"

INTERFACE_REQUIRES((std::is_constructible<Office, int>::value &&
                    !std::is_convertible<int, Office>::value),
                   "explicit Office(int) is missing or declared differently");
INTERFACE_MEMBER(Office, getWorkSpaces, int (Office::*)() const,
                 "int Office::getWorkSpaces() const");
INTERFACE_REQUIRES((std::is_constructible<OfficeBlock, int>::value &&
                    !std::is_convertible<int, OfficeBlock>::value &&
                    !std::is_default_constructible<OfficeBlock>::value),
                   "explicit OfficeBlock(int) is missing or declared differently, or there is a "
                   "default constructor");
INTERFACE_MEMBER(OfficeBlock, getOffice1, const Office* (OfficeBlock::*)() const,
                 "const Office* OfficeBlock::getOffice1() const");
INTERFACE_MEMBER(OfficeBlock, getOffice2, const Office* (OfficeBlock::*)() const,
                 "const Office* OfficeBlock::getOffice2() const");
// From C++17 noexcept is part of a function's type, so the type of each
// hand-over member says whether it is noexcept; before, it is the same type
// either way, and the checks further down ask the calls themselves.
#if defined(__cpp_noexcept_function_type)
#define HAND_OVER_NOEXCEPT noexcept
#else
#define HAND_OVER_NOEXCEPT
#endif
INTERFACE_MEMBER(OfficeBlock, takeOffice2,
                 std::unique_ptr<Office> (OfficeBlock::*)() HAND_OVER_NOEXCEPT,
                 "std::unique_ptr<Office> OfficeBlock::takeOffice2() noexcept");
INTERFACE_MEMBER(OfficeBlock, giveOffice2,
                 void (OfficeBlock::*)(std::unique_ptr<Office>) HAND_OVER_NOEXCEPT,
                 "void OfficeBlock::giveOffice2(std::unique_ptr<Office>) noexcept");
INTERFACE_MEMBER(OfficeBlock, printOfficeBlockDetails, void (OfficeBlock::*)() const,
                 "void OfficeBlock::printOfficeBlockDetails() const");
INTERFACE_REQUIRES((!std::is_copy_constructible<OfficeBlock>::value &&
                    !std::is_copy_assignable<OfficeBlock>::value),
                   "OfficeBlock can be copied, and must not be");
#if !defined(__cpp_noexcept_function_type)
// Before C++17: whether each hand-over call is noexcept, asked only of a
// member that can be called so, since one that cannot is named above.
template <class T, class = void>
struct TakeOffice2IsNoexcept : std::true_type {};
template <class T>
struct TakeOffice2IsNoexcept<
    T, typename interface_probe::Void<decltype(std::declval<T&>().takeOffice2())>::type>
    : std::integral_constant<bool, noexcept(std::declval<T&>().takeOffice2())> {};
template <class T, class = void>
struct GiveOffice2IsNoexcept : std::true_type {};
template <class T>
struct GiveOffice2IsNoexcept<T,
                             typename interface_probe::Void<decltype(std::declval<T&>().giveOffice2(
                                 std::declval<std::unique_ptr<Office>>()))>::type>
    : std::integral_constant<bool, noexcept(std::declval<T&>().giveOffice2(
                                       std::declval<std::unique_ptr<Office>>()))> {};
INTERFACE_REQUIRES(TakeOffice2IsNoexcept<OfficeBlock>::value,
                   "std::unique_ptr<Office> OfficeBlock::takeOffice2() noexcept is missing or "
                   "declared differently");
INTERFACE_REQUIRES(GiveOffice2IsNoexcept<OfficeBlock>::value,
                   "void OfficeBlock::giveOffice2(std::unique_ptr<Office>) noexcept is missing or "
                   "declared differently");
#endif
INTERFACE_REQUIRES((std::is_nothrow_move_constructible<OfficeBlock>::value &&
                    std::is_nothrow_move_assignable<OfficeBlock>::value),
                   "a move of an OfficeBlock may throw, and must not");
