// The members of one_to_one_in_step's classes that its tests use.
#include "Office.h"
#include "Secretary.h"
#include "interface_probe.h"

// Checks while compiling that Office and Secretary can be constructed, linked, unlinked and read
// as listed here. Each side has one add, one remove and one getter for a single partner, and the
// two sides mirror each other.
INTERFACE_REQUIRES((std::is_constructible<Office, int>::value),
                   "Office(int) is missing or declared differently");
INTERFACE_MEMBER(Office, getRoom, int (Office::*)() const, "int Office::getRoom() const");
// The getter is const, but the Secretary it points to is not.
INTERFACE_MEMBER(Office, getSecretary, Secretary* (Office::*)() const,
                 "Secretary* Office::getSecretary() const");
INTERFACE_MEMBER(Office, addSecretary, void (Office::*)(Secretary*),
                 "void Office::addSecretary(Secretary*)");
// Takes no argument, unlike addSecretary; a version that is given the secretary to remove would
// fail.
INTERFACE_MEMBER(Office, removeSecretary, void (Office::*)(), "void Office::removeSecretary()");
INTERFACE_REQUIRES((std::is_constructible<Secretary, const char*>::value),
                   "Secretary(const char*) is missing or declared differently");
INTERFACE_MEMBER(Secretary, getRole, const char* (Secretary::*)() const,
                 "const char* Secretary::getRole() const");
INTERFACE_MEMBER(Secretary, addOffice, void (Secretary::*)(Office*),
                 "void Secretary::addOffice(Office*)");
INTERFACE_MEMBER(Secretary, removeOffice, void (Secretary::*)(), "void Secretary::removeOffice()");
INTERFACE_MEMBER(Secretary, getOffice, Office* (Secretary::*)() const,
                 "Office* Secretary::getOffice() const");
