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
    return kept == nullptr ? 1 : 0;
}
