// The members of composition_by_unique_ptr's classes that its tests use. The
// classes are in the example's main.cpp, which is compiled here with its
// main renamed, as the tests compile it.
#include <memory>
#include <type_traits>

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
INTERFACE_MEMBER(OfficeBlock, takeOffice2, std::unique_ptr<Office> (OfficeBlock::*)(),
                 "std::unique_ptr<Office> OfficeBlock::takeOffice2()");
INTERFACE_MEMBER(OfficeBlock, giveOffice2, void (OfficeBlock::*)(std::unique_ptr<Office>),
                 "void OfficeBlock::giveOffice2(std::unique_ptr<Office>)");
INTERFACE_MEMBER(OfficeBlock, printOfficeBlockDetails, void (OfficeBlock::*)() const,
                 "void OfficeBlock::printOfficeBlockDetails() const");
INTERFACE_REQUIRES((!std::is_copy_constructible<OfficeBlock>::value &&
                    !std::is_copy_assignable<OfficeBlock>::value),
                   "OfficeBlock can be copied, and must not be");
INTERFACE_REQUIRES((std::is_nothrow_move_constructible<OfficeBlock>::value &&
                    std::is_nothrow_move_assignable<OfficeBlock>::value),
                   "a move of an OfficeBlock may throw, and must not");
