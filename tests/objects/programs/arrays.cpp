// Arrays and the ends of arrays: an array made by new[] is a list of its
// elements; a pointer into it, or into a vector's buffer, dangles once the
// block is freed, even where it does not point at the block's start and
// the free is not given the block's size (delete[] of a type without a
// destructor; a vector's buffer in C++11, which this program is built as);
// a pointer or an iterator past the end of an array or of a vector's
// elements points at no object, and is not followed, nor is a pointer to
// an element that the vector has destroyed and not freed.
#include <string>
#include <vector>

struct Office {
    int room;
};

struct Secretary {
    std::string role;
};

int main() {
    Office* offices = new Office[3]{{101}, {102}, {103}};
    Office* middle = &offices[1];
    Office* end = offices + 3;
    middle->room = 202;
    delete[] offices;

    Secretary* team = new Secretary[2];
    team[1].role = "second";
    delete[] team;

    int* row = new int[4]{1, 2, 3, 4};
    int* last = &row[3];
    delete[] row;

    std::vector<Office> desks(2, Office{7});
    Office* past = desks.data() + desks.size();
    std::vector<Office>::iterator stop = desks.end();
    Office* second = &desks[1];
    desks.push_back(Office{8});
    Office* spare = desks.data() + desks.size();
    Office* third = &desks[2];
    desks.pop_back();
    // The pointers above are not read again: most no longer point at an
    // object, and some never did.
    static_cast<void>(end);
    static_cast<void>(last);
    static_cast<void>(past);
    static_cast<void>(stop);
    static_cast<void>(second);
    static_cast<void>(spare);
    static_cast<void>(third);
    return desks[1].room == 7 ? 0 : 1;
}
