#include "Secretary.h"

#include <algorithm>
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
    size_t length = 0;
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

char* Secretary::getRole() {
    return role;
}

void Secretary::addOffice(Office* vRoom) {
    if (vRoom == nullptr) {
        return;
    }
    // A link already recorded is left as it is. This also ends the call
    // back from vRoom->addSecretary(this) below, which finds the office
    // already in the list.
    if (find(officeList.begin(), officeList.end(), vRoom) != officeList.end()) {
        return;
    }
    officeList.push_back(vRoom);
    vRoom->addSecretary(this);
}

void Secretary::removeOffice(Office* vRoom) {
    // An office not in the list is ignored, and so is a null pointer, which
    // the list never holds. This also ends the call back from
    // vRoom->removeSecretary(this) below, which no longer finds it here.
    vector<Office*>::iterator found = find(officeList.begin(), officeList.end(), vRoom);
    if (found == officeList.end()) {
        return;
    }
    // erase moves the later offices up, so their order is kept.
    officeList.erase(found);
    vRoom->removeSecretary(this);
}

vector<Office*> Secretary::getOffices() {
    return officeList;
}

string Secretary::getOfficesToString() {
    stringstream ss;
    ss << role << ": ";
    for (size_t i = 0; i < officeList.size(); i++) {
        ss << officeList[i]->getRoom() << " ";
    }
    return ss.str();
}
