#include <iostream>

using namespace std;

// An office with a fixed number of workspaces. It has no default constructor,
// so every office is made with an explicit count.
class Office {
private:
    int workSpaces;

public:
    explicit Office(int w);
    int getWorkSpaces();
};

// An office block that owns its two offices by value: they are made with the
// block and end with it, and cannot be taken out. Copying a block copies its
// offices, and the block's destructor ends them.
class OfficeBlock {
private:
    Office office1, office2;
    int houseNo;

public:
    explicit OfficeBlock(int hn);
    void printOfficeBlockDetails();
};

int main() {
    OfficeBlock myBase(10);
    myBase.printOfficeBlockDetails();

    // The line was flushed by endl, so a failed write has already set the
    // stream's state: report it rather than claim success.
    if (!cout) {
        cerr << "composition: cannot write to standard output" << endl;
        return 1;
    }
    return 0;
}

Office::Office(int w) : workSpaces(w) {
}

int Office::getWorkSpaces() {
    return workSpaces;
}

// Office has no default constructor, so each member office needs its count
// from a member initialiser: this list, or a default member initialiser such
// as "Office office1{4};" in the class.
OfficeBlock::OfficeBlock(int hn) : office1(4), office2(5), houseNo(hn) {
}

void OfficeBlock::printOfficeBlockDetails() {
    cout << "OfficeBlock " << houseNo << ": office1 workspaces = " << office1.getWorkSpaces()
         << ", office2 workspaces = " << office2.getWorkSpaces() << endl;
}
