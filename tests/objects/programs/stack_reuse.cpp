// Two scopes, one after the other, each with a local of the same type: GCC
// may give the second local the first one's place on the stack, so that a
// pointer kept from the first scope holds the address of the second local.
// It still points at an object that has ended. The desks hold a text, which
// makes GCC reuse their place even at -O0.
#include <string>

struct Desk {
    int number;
    std::string name;
};

int main() {
    Desk* kept = nullptr;
    {
        Desk first{1, "first"};
        kept = &first;
    }
    {
        Desk second{2, "second"};
        second.number = 3;
    }
    // Two scopes on one line: no step sees the third desk's end before the
    // fourth is made, so only a place of its own on the stack keeps a
    // pointer to the third from pointing at the fourth.
    Desk* sameLine = nullptr;
    { Desk third{4, "third"}; sameLine = &third; } { Desk fourth{5, "fourth"};
        fourth.number = 6;
    }
    return kept == nullptr || sameLine == nullptr ? 1 : 0;
}
