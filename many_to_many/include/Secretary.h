#ifndef MANY_TO_MANY_SECRETARY_H
#define MANY_TO_MANY_SECRETARY_H

#include <string>
#include <vector>

// Declared here so that Secretary can hold Office values before Office is
// complete; see Office.h.
class Office;

// A secretary with a role text and copies of the offices linked to it.
// Each copy is a snapshot of the office as it stood when it was linked.
class Secretary {
private:
    // The role text, always NUL-terminated: at most 79 characters.
    char role[80];
    std::vector<Office> officeList;

public:
    // Copies the text at vRole. A text longer than 79 characters is cut to
    // its first 79 characters, so the copy never writes past role. A null
    // vRole gives an empty role.
    explicit Secretary(const char* vRole);
    ~Secretary();
    char* getRole();
    // Records a copy of *vRoom on this side only. A null pointer is ignored.
    void addOffice(Office* vRoom);
    // Returns a copy of the list: changing it does not change the secretary.
    std::vector<Office> getOffices();
    // "<role>: " followed by each linked room number and a space, in link
    // order.
    std::string getOfficesToString();
};

// Completes Office for anyone who includes only this header; see Office.h.
#include "Office.h"

#endif
