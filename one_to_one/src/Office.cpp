#include "Office.h"

#include "Secretary.h"

Office::Office(int vRoom) : room(vRoom), secretary(nullptr) {
}

// The office does not own its secretary, so its destructor does nothing to
// the secretary.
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
