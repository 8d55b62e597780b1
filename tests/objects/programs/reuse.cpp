// A block freed, then a block of the same size made at once: the allocator
// hands the freed block back, so the new desk has the old desk's address and
// the run takes the branch of the same address. The recording must be of
// that run: the old desk has ended and the new one is another object, with
// an id of its own; a pointer kept to the old desk dangles, though its
// address is the new desk's; one set to the new desk again is live.
#include <cstdint>

struct Desk {
    int number;
};

int main() {
    Desk* first = new Desk{1};
    Desk* kept = first;
    std::uintptr_t firstAddress = reinterpret_cast<std::uintptr_t>(first);
    delete first;
    Desk* second = new Desk{2};
    bool same = reinterpret_cast<std::uintptr_t>(second) == firstAddress;
    if (same) {
        second->number = 3;
    } else {
        second->number = 4;
    }
    first = second;
    first->number = 5;
    delete second;
    return same ? 0 : 1;
}
