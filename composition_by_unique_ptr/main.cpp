#include <iostream>
#include <memory>
#include <utility>

// An office with a fixed number of workspaces. It has no default constructor,
// so every office is made with an explicit count.
class Office {
public:
    explicit Office(int w);
    int getWorkSpaces() const;

private:
    int workSpaces;
};

// An office block that owns its two offices, each through a unique_ptr: they
// are made with the block and end with it, unless one is handed over first.
// The block declares no destructor, no copy and no move (the rule of zero):
// what the compiler gives it in their place follows from its members, so
// what a unique_ptr does when copied or moved decides what a block does. As
// the block ends, each unique_ptr deletes the office it holds, if any.
class OfficeBlock {
public:
    // office1 with 4 workspaces, office2 with 5.
    explicit OfficeBlock(int hn);
    // The block's office, to read: null while the block has none there.
    const Office* getOffice1() const;
    const Office* getOffice2() const;
    // Hands office2 over: the caller owns it, and the block has no office2.
    std::unique_ptr<Office> takeOffice2() noexcept;
    // Makes office the block's office2. The block's own office2, if any,
    // ends; a null office leaves the block with no office2.
    void giveOffice2(std::unique_ptr<Office> office) noexcept;
    // One line, with "office1: none" or "office2: none" for an office that
    // the block does not have.
    void printOfficeBlockDetails() const;

private:
    std::unique_ptr<Office> office1;
    std::unique_ptr<Office> office2;
    int houseNo;
};

int main() {
    OfficeBlock myBase(10);
    myBase.printOfficeBlockDetails();

    // The annex takes over myBase's office2; its own office2 ends.
    OfficeBlock annex(20);
    annex.giveOffice2(myBase.takeOffice2());
    myBase.printOfficeBlockDetails();
    annex.printOfficeBlockDetails();

    // Each line was flushed by endl, so a failed write has already set the
    // stream's state: report it rather than claim success.
    if (!std::cout) {
        std::cerr << "composition_by_unique_ptr: cannot write to standard output" << std::endl;
        return 1;
    }
    return 0;
}

Office::Office(int w) : workSpaces(w) {
}

int Office::getWorkSpaces() const {
    return workSpaces;
}

// Each office goes from new straight into its unique_ptr, so it has an owner
// from the start: if making office2 throws, office1 ends with the rest of the
// half-made block. (C++11 has no std::make_unique; C++14 would write
// office1(std::make_unique<Office>(4)).)
OfficeBlock::OfficeBlock(int hn) : office1(new Office(4)), office2(new Office(5)), houseNo(hn) {
}

const Office* OfficeBlock::getOffice1() const {
    return office1.get();
}

const Office* OfficeBlock::getOffice2() const {
    return office2.get();
}

std::unique_ptr<Office> OfficeBlock::takeOffice2() noexcept {
    // The move leaves office2 null; moving a unique_ptr cannot throw.
    return std::move(office2);
}

void OfficeBlock::giveOffice2(std::unique_ptr<Office> office) noexcept {
    // The assignment deletes the office that office2 held, if any: neither
    // the move nor Office's destructor can throw.
    office2 = std::move(office);
}

namespace {

// Prints "office1 workspaces = 4", or "office1: none" for no office.
void printOffice(const char* name, const Office* office) {
    if (office == nullptr) {
        std::cout << name << ": none";
    } else {
        std::cout << name << " workspaces = " << office->getWorkSpaces();
    }
}

}  // namespace

void OfficeBlock::printOfficeBlockDetails() const {
    std::cout << "OfficeBlock " << houseNo << ": ";
    printOffice("office1", office1.get());
    std::cout << ", ";
    printOffice("office2", office2.get());
    std::cout << std::endl;
}
