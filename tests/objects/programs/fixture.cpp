// What the objects recorder must see, each held the way an example may hold
// it: a block that owns its desks through unique_ptr and hands one to
// another block; a room and a person owned by main through shared_ptr,
// linked to each other by weak_ptr, and a plain pointer to the person, so
// that once the person ends the weak_ptr has expired and the plain pointer
// dangles; a pointer to a local whose scope has ended; and a vector of
// more objects than a picture draws. The objects tests record it and check
// what is seen at each line.
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct Desk {
    int number;
};

struct Block {
    int houseNo;
    std::unique_ptr<Desk> first;
    std::unique_ptr<Desk> second;
};

struct Person;

struct Room {
    int number;
    std::weak_ptr<Person> occupant;
};

struct Person {
    std::string name;
    std::weak_ptr<Room> room;
};

int main() {
    Block block{10, std::unique_ptr<Desk>(new Desk{1}), std::unique_ptr<Desk>(new Desk{2})};
    Desk* kept = block.second.get();
    Block annex{20, nullptr, std::move(block.second)};
    int keptNumber = kept->number;
    annex.second.reset();

    std::shared_ptr<Room> room = std::make_shared<Room>();
    room->number = 101;
    std::shared_ptr<Person> person = std::make_shared<Person>();
    Person* plain = person.get();
    plain->name = "secretary";
    room->occupant = person;
    person->room = room;
    std::shared_ptr<Person> second = person;
    person.reset();
    second.reset();

    Desk* spare = nullptr;
    {
        Desk inner{5};
        spare = &inner;
        spare->number = 6;
    }

    std::vector<Desk> desks(14, Desk{7});
    Desk& chosen = desks[3];
    chosen.number = 8;
    return keptNumber == 2 ? 0 : 1;
}
