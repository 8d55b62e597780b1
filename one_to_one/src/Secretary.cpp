#include "Secretary.h"

#include <cstddef>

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

// The secretary does not own its office, so its destructor does nothing to
// the office.
Secretary::~Secretary() = default;

char* Secretary::getRole() {
    return role;
}

void Secretary::addOffice(Office* vRoom) {
    if (vRoom == nullptr) {
        return;
    }
    office = vRoom;
}

Office* Secretary::getOffice() {
    return office;
}
