#include "Secretary.h"

#include <cstddef>

#include "Office.h"

// role() fills the whole array with NULs, so the text stays terminated
// whatever length is copied below. The weak_ptr starts empty: no office is
// linked.
Secretary::Secretary(const char* vRole) : role() {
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

const char* Secretary::getRole() const {
    return role;
}

// As Office::getSecretary: a shared_ptr made from the link by lock().
std::shared_ptr<Office> Secretary::getOffice() const {
    return office.lock();
}

void Secretary::addOffice(const std::shared_ptr<Office>& vOffice) {
    if (vOffice == nullptr) {
        return;
    }
    office = vOffice;
}
