#include "Office.h"

#include <algorithm>
#include <sstream>

#include "Secretary.h"

Office::Office(int vRoom) : room(vRoom) {
}

// Each removal takes one secretary out of both lists, so the loop ends once
// no secretary is left pointing at this office.
Office::~Office() {
    while (!secretaryList.empty()) {
        removeSecretary(secretaryList.back());
    }
}

int Office::getRoom() {
    return room;
}

void Office::addSecretary(Secretary* vSecretary) {
    if (vSecretary == nullptr) {
        return;
    }
    // A link already recorded is left as it is. This also ends the call
    // back from vSecretary->addOffice(this) below, which finds the secretary
    // already in the list.
    if (find(secretaryList.begin(), secretaryList.end(), vSecretary) != secretaryList.end()) {
        return;
    }
    secretaryList.push_back(vSecretary);
    vSecretary->addOffice(this);
}

void Office::removeSecretary(Secretary* vSecretary) {
    // A secretary not in the list is ignored, and so is a null pointer, which
    // the list never holds. This also ends the call back from
    // vSecretary->removeOffice(this) below, which no longer finds it here.
    vector<Secretary*>::iterator found =
        find(secretaryList.begin(), secretaryList.end(), vSecretary);
    if (found == secretaryList.end()) {
        return;
    }
    // erase moves the later secretaries up, so their order is kept.
    secretaryList.erase(found);
    vSecretary->removeOffice(this);
}

vector<Secretary*> Office::getSecretaries() {
    return secretaryList;
}

string Office::getSecretariesToString() {
    stringstream ss;
    ss << room << ": ";
    for (size_t i = 0; i < secretaryList.size(); i++) {
        ss << secretaryList[i]->getRole() << " ";
    }
    return ss.str();
}
