#include <iostream>

#include "Office.h"
#include "Secretary.h"

using namespace std;

int main() {
    Office* office101 = new Office(101);
    Office* office102 = new Office(102);
    Secretary* secretary1 = new Secretary("secretary1");
    Secretary* secretary2 = new Secretary("secretary2");

    // Each call links both sides: the office keeps a copy of the secretary,
    // then the secretary keeps a copy of the office.
    office101->addSecretary(secretary1);
    office101->addSecretary(secretary2);
    office102->addSecretary(secretary2);

    cout << secretary1->getOfficesToString() << endl;
    cout << secretary2->getOfficesToString() << endl;
    cout << office101->getSecretariesToString() << endl;
    cout << office102->getSecretariesToString() << endl;

    delete office101;
    delete office102;
    delete secretary1;
    delete secretary2;
    return 0;
}
