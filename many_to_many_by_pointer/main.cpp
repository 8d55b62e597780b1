#include <iostream>

#include "Office.h"
#include "Secretary.h"

using namespace std;

int main() {
    Office* office101 = new Office(101);
    Office* office102 = new Office(102);
    Secretary* secretary1 = new Secretary("secretary1");
    Secretary* secretary2 = new Secretary("secretary2");

    // Each call links both sides: the office records the secretary, then the
    // secretary records the office.
    office101->addSecretary(secretary1);
    office101->addSecretary(secretary2);
    office102->addSecretary(secretary2);

    cout << secretary1->getOfficesToString() << endl;
    cout << secretary2->getOfficesToString() << endl;
    cout << office101->getSecretariesToString() << endl;
    cout << office102->getSecretariesToString() << endl;

    // Each object unlinks itself from its partners as it is deleted, so no
    // pointer to a deleted object is left behind.
    delete office101;
    delete office102;
    delete secretary1;
    delete secretary2;

    // Each line was flushed by endl, so a failed write has already set the
    // stream's state: report it rather than claim success.
    if (!cout) {
        cerr << "many_to_many_by_pointer: cannot write to standard output" << endl;
        return 1;
    }
    return 0;
}
