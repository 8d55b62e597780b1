#include "Office.h"

#include <algorithm>
#include <cstddef>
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

int Office::getRoom() const {
    return room;
}

void Office::addSecretary(Secretary* vSecretary) {
    if (vSecretary == nullptr) {
        return;
    }
    // A link already recorded is left as it is. This also ends the call
    // back from vSecretary->addOffice(this) below, which finds the secretary
    // already in the list.
    if (std::find(secretaryList.begin(), secretaryList.end(), vSecretary) != secretaryList.end()) {
        return;
    }
    // If this push_back throws, nothing has changed on either side.
    secretaryList.push_back(vSecretary);
    // If the secretary's list cannot grow, addOffice throws before it
    // changes anything: take the secretary out of this list again, so that
    // neither side is left with half a link, and let the exception go on.
    try {
        vSecretary->addOffice(this);
    } catch (...) {
        secretaryList.pop_back();
        throw;
    }
}

void Office::removeSecretary(Secretary* vSecretary) {
    // A secretary not in the list is ignored, and so is a null pointer, which
    // the list never holds. This also ends the call back from
    // vSecretary->removeOffice(this) below, which no longer finds it here.
    std::vector<Secretary*>::iterator found =
        std::find(secretaryList.begin(), secretaryList.end(), vSecretary);
    if (found == secretaryList.end()) {
        return;
    }
    // erase moves the later secretaries up, so their order is kept. It
    // allocates nothing, so it cannot fail.
    secretaryList.erase(found);
    vSecretary->removeOffice(this);
}

std::vector<Secretary*> Office::getSecretaries() const {
    return secretaryList;
}

std::string Office::getSecretariesToString() const {
    std::ostringstream ss;
    ss << room << ": ";
    for (std::size_t i = 0; i < secretaryList.size(); i++) {
        ss << secretaryList[i]->getRole() << " ";
    }
    return ss.str();
}
