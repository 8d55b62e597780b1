// The members of aggregation's classes that its tests use.
#include "Office.h"
#include "OfficeBlock.h"
#include "interface_probe.h"

// Checks while compiling that Office and OfficeBlock can be constructed and called as listed here.
// Nothing runs: each line is a static_assert of its own, so one that fails does not hide the
// others.
INTERFACE_REQUIRES((std::is_constructible<Office, int>::value),
                   "Office(int) is missing or declared differently");
INTERFACE_MEMBER(Office, getWorkSpaces, int (Office::*)() const,
                 "int Office::getWorkSpaces() const");
INTERFACE_MEMBER(Office, setWorkSpaces, void (Office::*)(int), "void Office::setWorkSpaces(int)");
// This asks whether two Office lvalues are accepted, not for the exact parameter types.
INTERFACE_REQUIRES((std::is_constructible<OfficeBlock, int, Office&, Office&>::value),
                   "OfficeBlock(int, Office&, Office&) is missing or declared differently");
// The member is const yet returns a non-const Office&; a const Office& would fail.
INTERFACE_MEMBER(OfficeBlock, getOffice1, Office& (OfficeBlock::*)() const,
                 "Office& OfficeBlock::getOffice1() const");
INTERFACE_MEMBER(OfficeBlock, getOffice2, Office& (OfficeBlock::*)() const,
                 "Office& OfficeBlock::getOffice2() const");
INTERFACE_MEMBER(OfficeBlock, printOfficeBlockDetails, void (OfficeBlock::*)() const,
                 "void OfficeBlock::printOfficeBlockDetails() const");
