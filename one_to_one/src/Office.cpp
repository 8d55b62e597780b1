#include "Office.h"

#include "Secretary.h"

Office::Office(int vRoom) : room(vRoom), secretary(nullptr) {
}

// The office does not own its secretary and leaves it alone: once the office
// has ended, the secretary's pointer to it dangles.
Office::~Office() = default;

int Office::getRoom() {
    return room;
}

Secretary* Office::getSecretary() {
    return secretary;
}

void Office::addSecretary(Secretary* vSecretary) {
    if (vSecretary == nullptr) {
        return;
    }
    secretary = vSecretary;
    secretary->addOffice(this);
}
