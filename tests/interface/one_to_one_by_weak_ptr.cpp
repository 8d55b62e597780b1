// The members of one_to_one_by_weak_ptr's classes that its tests use.
#include <memory>

#include "Office.h"
#include "Secretary.h"
#include "interface_probe.h"

// Checks while compiling that Office and Secretary are linked through std::shared_ptr in both
// directions, that their constructors are explicit, and that moving them cannot throw. Only the
// signatures are compared, so how a class stores its partner is not checked here.
INTERFACE_REQUIRES((std::is_constructible<Office, int>::value &&
                    !std::is_convertible<int, Office>::value),
                   "explicit Office(int) is missing or declared differently");
INTERFACE_MEMBER(Office, getRoom, int (Office::*)() const, "int Office::getRoom() const");
INTERFACE_MEMBER(Office, getSecretary, std::shared_ptr<Secretary> (Office::*)() const,
                 "std::shared_ptr<Secretary> Office::getSecretary() const");
// The parameter is a const reference; taking the shared_ptr by value would change the member's
// type and fail.
INTERFACE_MEMBER(Office, addSecretary, void (Office::*)(const std::shared_ptr<Secretary>&),
                 "void Office::addSecretary(const std::shared_ptr<Secretary>&)");
// Constructible but not convertible is what explicit means: Secretary s("x") compiles, Secretary s
// = "x" does not.
INTERFACE_REQUIRES((std::is_constructible<Secretary, const char*>::value &&
                    !std::is_convertible<const char*, Secretary>::value),
                   "explicit Secretary(const char*) is missing or declared differently");
INTERFACE_MEMBER(Secretary, getRole, const char* (Secretary::*)() const,
                 "const char* Secretary::getRole() const");
INTERFACE_MEMBER(Secretary, getOffice, std::shared_ptr<Office> (Secretary::*)() const,
                 "std::shared_ptr<Office> Secretary::getOffice() const");
INTERFACE_MEMBER(Secretary, addOffice, void (Secretary::*)(const std::shared_ptr<Office>&),
                 "void Secretary::addOffice(const std::shared_ptr<Office>&)");
// The trait is also false for a class that cannot be move constructed at all.
INTERFACE_REQUIRES((std::is_nothrow_move_constructible<Office>::value &&
                    std::is_nothrow_move_constructible<Secretary>::value),
                   "a move of an Office or a Secretary may throw, and must not");
