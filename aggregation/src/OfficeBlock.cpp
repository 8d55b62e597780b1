#include "OfficeBlock.h"

#include <iostream>

#include "Office.h"

using namespace std;

// A reference member must be bound when the block is made, so each office is
// bound in the member initialiser list; nothing can bind it to another office
// later.
OfficeBlock::OfficeBlock(int hn, Office& first, Office& second)
    : office1(first), office2(second), houseNo(hn) {
}

Office& OfficeBlock::getOffice1() const {
    return office1;
}

Office& OfficeBlock::getOffice2() const {
    return office2;
}

void OfficeBlock::printOfficeBlockDetails() const {
    cout << "OfficeBlock " << houseNo << ": office1 workspaces = " << office1.getWorkSpaces()
         << ", office2 workspaces = " << office2.getWorkSpaces() << endl;
}
