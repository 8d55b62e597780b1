#ifndef AGGREGATION_OFFICEBLOCK_H
#define AGGREGATION_OFFICEBLOCK_H

// Only references to Office are used here, so a declaration is enough.
class Office;

// An office block that uses two offices made and owned elsewhere. It holds
// them by reference: it neither makes nor ends them, the same office can be
// used by more than one block, and the offices must outlive the block. A
// reference cannot be re-seated, so a block can be copied, and the copy uses
// the same two offices, but it cannot be assigned to.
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
    // through them reaches the office itself.
    Office& getOffice1();
    Office& getOffice2();
    void printOfficeBlockDetails();
};

#endif
