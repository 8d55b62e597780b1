// The members of many_to_many_by_pointer's classes that its tests use.
#include <string>
#include <vector>

#include "Office.h"
#include "Secretary.h"
#include "interface_probe.h"

// Checks while compiling that Office and Secretary can be constructed, linked, unlinked and read
// as listed here. Each side has an add and a remove that take a pointer to the partner, and const
// getters that list the partners. Each line is checked separately, so a change to one signature
// needs only its own line changed.
INTERFACE_REQUIRES((std::is_constructible<Office, int>::value),
                   "Office(int) is missing or declared differently");
INTERFACE_MEMBER(Office, getRoom, int (Office::*)() const, "int Office::getRoom() const");
INTERFACE_MEMBER(Office, addSecretary, void (Office::*)(Secretary*),
                 "void Office::addSecretary(Secretary*)");
INTERFACE_MEMBER(Office, removeSecretary, void (Office::*)(Secretary*),
                 "void Office::removeSecretary(Secretary*)");
// The vector is returned by value and its elements are Secretary*; a reference to a vector, or a
// vector of const Secretary*, would be another type and fail.
INTERFACE_MEMBER(Office, getSecretaries, std::vector<Secretary*> (Office::*)() const,
                 "std::vector<Secretary*> Office::getSecretaries() const");
INTERFACE_MEMBER(Office, getSecretariesToString, std::string (Office::*)() const,
                 "std::string Office::getSecretariesToString() const");
INTERFACE_REQUIRES((std::is_constructible<Secretary, const char*>::value),
                   "Secretary(const char*) is missing or declared differently");
// Both const words matter: the first is part of the return type, the second lets the call be made
// on a const Secretary.
INTERFACE_MEMBER(Secretary, getRole, const char* (Secretary::*)() const,
                 "const char* Secretary::getRole() const");
INTERFACE_MEMBER(Secretary, addOffice, void (Secretary::*)(Office*),
                 "void Secretary::addOffice(Office*)");
INTERFACE_MEMBER(Secretary, removeOffice, void (Secretary::*)(Office*),
                 "void Secretary::removeOffice(Office*)");
INTERFACE_MEMBER(Secretary, getOffices, std::vector<Office*> (Secretary::*)() const,
                 "std::vector<Office*> Secretary::getOffices() const");
INTERFACE_MEMBER(Secretary, getOfficesToString, std::string (Secretary::*)() const,
                 "std::string Secretary::getOfficesToString() const");
