#include "Secretary.h"

#include <cstddef>
#include <sstream>

#include "Office.h"

using namespace std;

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

// Declared, even as defaulted, the destructor keeps the compiler from
// declaring a move constructor and a move assignment: a Secretary is copied
// wherever it could have been moved, and so is every copy in its list.
Secretary::~Secretary() = default;

char* Secretary::getRole() {
    return role;
}

void Secretary::addOffice(Office* vRoom) {
    if (vRoom == nullptr) {
        return;
    }
    officeList.push_back(*vRoom);
}

vector<Office> Secretary::getOffices() {
    return officeList;
}

string Secretary::getOfficesToString() {
    stringstream ss;
    ss << role << ": ";
    for (size_t i = 0; i < officeList.size(); i++) {
        ss << officeList[i].getRoom() << " ";
    }
    return ss.str();
}
