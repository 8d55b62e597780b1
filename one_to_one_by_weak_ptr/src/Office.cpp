#include "Office.h"

#include "Secretary.h"

// The weak_ptr starts empty: no secretary is linked.
Office::Office(int vRoom) : room(vRoom) {
}

int Office::getRoom() const {
    return room;
}

// lock() makes a shared_ptr from the weak_ptr link, and a caller tests that
// result, never the link itself.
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
