#ifndef AGGREGATION_OFFICEBLOCK_H
#define AGGREGATION_OFFICEBLOCK_H

// Only references to Office are used here, so a declaration is enough.
class Office;

// An office block that uses two offices made and owned elsewhere. It holds
// them by reference: it neither makes nor ends them, the same office can be
// used by more than one block, and the offices must outlive the block. A
// block can be copied: the copy's references are bound to the same two
// offices. A reference, once bound, is never re-seated, so a block uses the
// offices it was made with for its whole life.
class OfficeBlock {
private:
    Office& office1;
    Office& office2;
    int houseNo;

public:
    // Binds the block to first and second for its whole life. Each must be an
    // office that lives at least as long as the block.
    OfficeBlock(int hn, Office& first, Office& second);
    // The very offices given to the constructor, not copies: a change made
    // through them reaches the office itself. The offices are not part of
    // the block, so a const block still hands them out for change.
    Office& getOffice1() const;
    Office& getOffice2() const;
    void printOfficeBlockDetails() const;
};

#endif
