#ifndef MANY_TO_MANY_BY_POINTER_SECRETARY_H
#define MANY_TO_MANY_BY_POINTER_SECRETARY_H

#include <string>
#include <vector>

// Only pointers to Office are held here, so a declaration is enough.
class Office;

// A secretary with a role text and pointers to the offices linked to it.
// The secretary does not own them. Each link is recorded on both sides, once:
// see Office.h.
class Secretary {
private:
    // The role text, always NUL-terminated: at most 79 characters.
    char role[80];
    std::vector<Office*> officeList;

public:
    // Copies the text at vRole. A text longer than 79 characters is cut to
    // its first 79 characters, so the copy never writes past role. A null
    // vRole gives an empty role.
    explicit Secretary(const char* vRole);
    // A copy would be a secretary that none of its offices lists, so a
    // secretary cannot be copied.
    Secretary(const Secretary&) = delete;
    Secretary& operator=(const Secretary&) = delete;
    // Unlinks this secretary from every office, so that none of them is left
    // pointing at it.
    ~Secretary();
    // The stored text, read-only: no caller can write into role, so it stays
    // as the constructor left it, terminated.
    const char* getRole() const;
    // Records vOffice, then has the office record this secretary. A null
    // pointer, or an office already linked here, is ignored. If either
    // side's list cannot grow, std::bad_alloc is thrown and neither side has
    // changed.
    void addOffice(Office* vOffice);
    // Takes vOffice out of the list, keeping the order of the rest, then has
    // the office take this secretary out of its list. A null pointer, or an
    // office not linked here, is ignored.
    void removeOffice(Office* vOffice);
    // Returns a copy of the list: changing it does not change the secretary.
    // The pointers in it lead to the offices themselves.
    std::vector<Office*> getOffices() const;
    // "<role>: " followed by each linked room number and a space, in link
    // order.
    std::string getOfficesToString() const;
};

// Completes Office for anyone who includes only this header; see Office.h.
#include "Office.h"

#endif
