#include <iostream>

#include "Office.h"
#include "OfficeBlock.h"

using namespace std;

int main() {
    // The offices are made before the blocks, so they end after them.
    Office front(4);
    Office shared(5);
    Office back(6);

    // Block 10 uses front and shared; block 20 uses shared and back.
    OfficeBlock myBase(10, front, shared);
    {
        OfficeBlock annex(20, shared, back);
        myBase.printOfficeBlockDetails();
        annex.printOfficeBlockDetails();

        // One change to the shared office, seen through both blocks.
        shared.setWorkSpaces(8);
        myBase.printOfficeBlockDetails();
        annex.printOfficeBlockDetails();
    }

    // annex has ended, but the offices it used go on.
    cout << "After OfficeBlock 20 ends: shared workspaces = " << shared.getWorkSpaces()
         << ", back workspaces = " << back.getWorkSpaces() << endl;

    // Each line was flushed by endl, so a failed write has already set the
    // stream's state: report it rather than claim success.
    if (!cout) {
        cerr << "aggregation: cannot write to standard output" << endl;
        return 1;
    }
    return 0;
}
