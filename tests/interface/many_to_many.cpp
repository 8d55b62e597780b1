// The members of many_to_many's classes that its tests use.
#include <string>
#include <vector>

#include "Office.h"
#include "Secretary.h"
#include "interface_probe.h"

// Checks while compiling that Office and Secretary have the constructors and members listed here,
// each member with its exact type. The two classes mirror each other: each adds a partner by
// pointer and returns its partners as a list and as a string.
INTERFACE_REQUIRES((std::is_constructible<Office, int>::value),
                   "Office(int) is missing or declared differently");
// Not const, and const is part of the type compared, so adding it to the getter means changing
// this line too.
INTERFACE_MEMBER(Office, getRoom, int (Office::*)(), "int Office::getRoom()");
INTERFACE_MEMBER(Office, addSecretary, void (Office::*)(Secretary*),
                 "void Office::addSecretary(Secretary*)");
// The list holds Secretary objects, not pointers to them.
INTERFACE_MEMBER(Office, getSecretaries, std::vector<Secretary> (Office::*)(),
                 "std::vector<Secretary> Office::getSecretaries()");
INTERFACE_MEMBER(Office, getSecretariesToString, std::string (Office::*)(),
                 "std::string Office::getSecretariesToString()");
INTERFACE_REQUIRES((std::is_constructible<Secretary, const char*>::value),
                   "Secretary(const char*) is missing or declared differently");
// Returns char*, although the constructor is given a const char*.
INTERFACE_MEMBER(Secretary, getRole, char* (Secretary::*)(), "char* Secretary::getRole()");
INTERFACE_MEMBER(Secretary, addOffice, void (Secretary::*)(Office*),
                 "void Secretary::addOffice(Office*)");
INTERFACE_MEMBER(Secretary, getOffices, std::vector<Office> (Secretary::*)(),
                 "std::vector<Office> Secretary::getOffices()");
INTERFACE_MEMBER(Secretary, getOfficesToString, std::string (Secretary::*)(),
                 "std::string Secretary::getOfficesToString()");
