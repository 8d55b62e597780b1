#include "Office.h"

#include <cstddef>
#include <sstream>

#include "Secretary.h"

using namespace std;

Office::Office(int vRoom) : room(vRoom) {
}

// Declared, even as defaulted, the destructor keeps the compiler from
// declaring a move constructor and a move assignment: an Office is copied
// wherever it could have been moved, and so is every copy in its list.
Office::~Office() = default;

int Office::getRoom() {
    return room;
}

void Office::addSecretary(Secretary* vSecretary) {
    if (vSecretary == nullptr) {
        return;
    }
    // Copy the secretary first, then let it copy this office: the copy taken
    // here does not list the link being made now (it lists this office only
    // if the secretary was linked to it before).
    secretaryList.push_back(*vSecretary);
    vSecretary->addOffice(this);
}

vector<Secretary> Office::getSecretaries() {
    return secretaryList;
}

string Office::getSecretariesToString() {
    stringstream ss;
    ss << room << ": ";
    for (size_t i = 0; i < secretaryList.size(); i++) {
        ss << secretaryList[i].getRole() << " ";
    }
    return ss.str();
}
