// The members of one_to_one's classes that its tests use.
#include "Office.h"
#include "Secretary.h"
#include "interface_probe.h"

// Checks while compiling that Office and Secretary have the constructors and members listed here.
// Each side adds its partner by pointer and returns a single pointer, not a list.
INTERFACE_REQUIRES((std::is_constructible<Office, int>::value),
                   "Office(int) is missing or declared differently");
// The getters here are not const, so a const one would have a different type and fail.
INTERFACE_MEMBER(Office, getRoom, int (Office::*)(), "int Office::getRoom()");
INTERFACE_MEMBER(Office, getSecretary, Secretary* (Office::*)(),
                 "Secretary* Office::getSecretary()");
INTERFACE_MEMBER(Office, addSecretary, void (Office::*)(Secretary*),
                 "void Office::addSecretary(Secretary*)");
INTERFACE_REQUIRES((std::is_constructible<Secretary, const char*>::value),
                   "Secretary(const char*) is missing or declared differently");
// A const char* return type would fail here.
INTERFACE_MEMBER(Secretary, getRole, char* (Secretary::*)(), "char* Secretary::getRole()");
INTERFACE_MEMBER(Secretary, addOffice, void (Secretary::*)(Office*),
                 "void Secretary::addOffice(Office*)");
INTERFACE_MEMBER(Secretary, getOffice, Office* (Secretary::*)(), "Office* Secretary::getOffice()");
