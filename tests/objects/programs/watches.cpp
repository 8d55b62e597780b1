// More pointers to ended objects than the processor has watchpoints (four):
// five pointers to the locals of a loop's body, set in the first round only,
// which the second round makes again in the same places; then a desk freed,
// and one made in its block and set to the same pointer. A pointer is
// watched only while the memory it points at holds an object again, or is
// about to, so that the last pointer set again to the same address is seen
// to be set.
struct Desk {
    int number;
};

int main() {
    Desk* desks[5] = {};
    int total = 0;
    for (int round = 0; round < 2; ++round) {
        Desk a{1}, b{2}, c{3}, d{4}, e{5};
        if (round == 0) {
            desks[0] = &a;
            desks[1] = &b;
            desks[2] = &c;
            desks[3] = &d;
            desks[4] = &e;
        }
        total += a.number;
    }
    Desk* desk = new Desk{6};
    Desk* kept = desk;
    delete desk;
    desk = new Desk{7};
    total += desk->number;
    delete desk;
    static_cast<void>(kept);
    return total == 9 ? 0 : 1;
}
