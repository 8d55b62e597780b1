#include "Office.h"

#include "Secretary.h"

Office::Office(int vRoom) : room(vRoom), secretary(nullptr) {
}

// The office does not own its secretary, so it only unlinks it.
Office::~Office() {
    removeSecretary();
}

int Office::getRoom() const {
    return room;
}

Secretary* Office::getSecretary() const {
    return secretary;
}

void Office::addSecretary(Secretary* vSecretary) {
    // A null pointer changes nothing, and neither does the secretary linked
    // already: that is where the secretary's call back, made below, ends.
    if (vSecretary == nullptr || vSecretary == secretary) {
        return;
    }
    removeSecretary();
    secretary = vSecretary;
    // The secretary leaves its earlier office, points at this one, and calls
    // back addSecretary, which finds it linked already.
    secretary->addOffice(this);
}

void Office::removeSecretary() {
    if (secretary == nullptr) {
        return;
    }
    // Clear this side before calling the other: the secretary calls back
    // removeSecretary, which then finds nothing to do.
    Secretary* old = secretary;
    secretary = nullptr;
    old->removeOffice();
}
