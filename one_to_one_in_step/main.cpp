#include <iostream>

#include "Office.h"
#include "Secretary.h"

using namespace std;

int main() {
    Office* facultyOffice = new Office(101);
    Secretary* facultySecretary = new Secretary("facultySecretary");

    // One call sets both pointers.
    facultyOffice->addSecretary(facultySecretary);

    // Each line reaches one of its values through the other object's link.
    cout << "The " << facultySecretary->getRole() << " is in room "
         << facultySecretary->getOffice()->getRoom() << endl;
    cout << "Room " << facultyOffice->getRoom() << " is home to the "
         << facultyOffice->getSecretary()->getRole() << endl;

    // Neither object owns the other, so main deletes both.
    delete facultySecretary;
    delete facultyOffice;

    // Each line was flushed by endl, so a failed write has already set the
    // stream's state: report it rather than claim success.
    if (!cout) {
        cerr << "one_to_one_in_step: cannot write to standard output" << endl;
        return 1;
    }
    return 0;
}
