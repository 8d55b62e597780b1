#include "Secretary.h"

#include <cstddef>

#include "Office.h"

// role() fills the whole array with NULs, so the text stays terminated
// whatever length is copied below.
Secretary::Secretary(const char* vRole) : role(), office(nullptr) {
    // A null text leaves the role empty.
    if (vRole == nullptr) {
        return;
    }
    // Copy up to the terminator, but never more than 79 characters: the last
    // element of role is kept for the terminator.
    std::size_t length = 0;
    while (length < sizeof(role) - 1 && vRole[length] != '\0') {
        role[length] = vRole[length];
        length++;
    }
}

// The secretary does not own her office, so she only unlinks it.
Secretary::~Secretary() {
    removeOffice();
}

char* Secretary::getRole() {
    return role;
}

void Secretary::addOffice(Office* vRoom) {
    // A null pointer changes nothing, and neither does the office linked
    // already: that is where its call back, made below, ends.
    if (vRoom == nullptr || vRoom == office) {
        return;
    }
    removeOffice();
    office = vRoom;
    // The office leaves its earlier secretary, points at this one, and calls
    // back addOffice, which finds it linked already.
    office->addSecretary(this);
}

void Secretary::removeOffice() {
    if (office == nullptr) {
        return;
    }
    // Clear this side before calling the other: the office calls back
    // removeOffice, which then finds nothing to do.
    Office* old = office;
    office = nullptr;
    old->removeSecretary();
}

Office* Secretary::getOffice() {
    return office;
}
