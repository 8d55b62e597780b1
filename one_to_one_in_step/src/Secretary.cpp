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

// The secretary does not own its office, so it only unlinks it.
Secretary::~Secretary() {
    removeOffice();
}

const char* Secretary::getRole() const {
    return role;
}

void Secretary::addOffice(Office* vOffice) {
    // A null pointer changes nothing, and neither does the office linked
    // already: that is where its call back, made below, ends.
    if (vOffice == nullptr || vOffice == office) {
        return;
    }
    removeOffice();
    office = vOffice;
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

Office* Secretary::getOffice() const {
    return office;
}
