// Scopes whose closing brace runs no code, since nothing in them has a
// destructor: each ends at its brace all the same, and the recording shows
// it there. A pointer to a local of an ended scope dangles, even once the
// scope is entered again and the local made again in the same place; set
// to the new local, it is live.
struct Desk {
    int number;
};

int main() {
    Desk* spare = nullptr;
    {
        Desk inner{5};
        spare = &inner;
        spare->number = 6;
    }
    Desk* previous = nullptr;
    int total = 0;
    for (int round = 0; round < 2; ++round) {
        Desk desk{round};
        total += desk.number;
        previous = &desk;
    }
    return total == 1 ? 0 : 1;
}
