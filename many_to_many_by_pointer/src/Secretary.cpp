#include "Secretary.h"

#include <algorithm>
#include <cstddef>
#include <sstream>

#include "Office.h"

// role() fills the whole array with NULs, so the text stays terminated
// whatever length is copied below.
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

// Each removal takes one office out of both lists, so the loop ends once no
// office is left pointing at this secretary.
Secretary::~Secretary() {
    while (!officeList.empty()) {
        removeOffice(officeList.back());
    }
}

const char* Secretary::getRole() const {
    return role;
}

void Secretary::addOffice(Office* vOffice) {
    if (vOffice == nullptr) {
        return;
    }
    // A link already recorded is left as it is. This also ends the call
    // back from vOffice->addSecretary(this) below, which finds the office
    // already in the list.
    if (std::find(officeList.begin(), officeList.end(), vOffice) != officeList.end()) {
        return;
    }
    // If this push_back throws, nothing has changed on either side.
    officeList.push_back(vOffice);
    // If the office's list cannot grow, addSecretary throws before it
    // changes anything: take the office out of this list again, so that
    // neither side is left with half a link, and let the exception go on.
    try {
        vOffice->addSecretary(this);
    } catch (...) {
        officeList.pop_back();
        throw;
    }
}

void Secretary::removeOffice(Office* vOffice) {
    // An office not in the list is ignored, and so is a null pointer, which
    // the list never holds. This also ends the call back from
    // vOffice->removeSecretary(this) below, which no longer finds it here.
    std::vector<Office*>::iterator found = std::find(officeList.begin(), officeList.end(), vOffice);
    if (found == officeList.end()) {
        return;
    }
    // erase moves the later offices up, so their order is kept. It
    // allocates nothing, so it cannot fail.
    officeList.erase(found);
    vOffice->removeSecretary(this);
}

std::vector<Office*> Secretary::getOffices() const {
    return officeList;
}

std::string Secretary::getOfficesToString() const {
    std::ostringstream ss;
    ss << role << ": ";
    for (std::size_t i = 0; i < officeList.size(); i++) {
        ss << officeList[i]->getRoom() << " ";
    }
    return ss.str();
}
