#include <iostream>

using namespace std;

// An office with a fixed number of workspaces. It has no default constructor,
// so every office is made with an explicit count.
class Office {
private:
    int workSpaces;

public:
    explicit Office(int w);
    // cppcheck-suppress functionConst ; by design no member function is const
    int getWorkSpaces();
};

// An office block that owns its two offices by value: they are made with the
// block, cannot be replaced or taken out, and end with it.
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

// The member offices must be made here, in the initialisation list, since
// Office has no default constructor.
OfficeBlock::OfficeBlock(int hn) : office1(4), office2(5), houseNo(hn) {
}

void OfficeBlock::printOfficeBlockDetails() {
    cout << "OfficeBlock " << houseNo << ": office1 workspaces = " << office1.getWorkSpaces()
         << ", office2 workspaces = " << office2.getWorkSpaces() << endl;
}
