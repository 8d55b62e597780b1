#include "Office.h"

#include "Secretary.h"

// The weak_ptr starts empty: no secretary is linked.
Office::Office(int vRoom) : room(vRoom) {
}

int Office::getRoom() const {
    return room;
}

// lock() makes a shared_ptr that owns the secretary while it is kept, or a
// null one if the secretary has ended: there is no moment between the check
// and the use at which it could end.
std::shared_ptr<Secretary> Office::getSecretary() const {
    return secretary.lock();
}

void Office::addSecretary(const std::shared_ptr<Secretary>& vSecretary) {
    if (vSecretary == nullptr) {
        return;
    }
    // A weak_ptr made from a shared_ptr shares its control block, but not
    // its ownership: use_count() does not change.
    secretary = vSecretary;
}
