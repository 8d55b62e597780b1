#include <iostream>
#include <memory>

#include "Office.h"
#include "Secretary.h"

using namespace std;

int main() {
    // main owns each object through its only shared_ptr.
    shared_ptr<Office> facultyOffice = make_shared<Office>(101);
    shared_ptr<Secretary> facultySecretary = make_shared<Secretary>("facultySecretary");

    // Each call links its own side, so main makes both. A link is a
    // weak_ptr, so neither adds an owner.
    facultyOffice->addSecretary(facultySecretary);
    facultySecretary->addOffice(facultyOffice);

    // Each line reaches one of its values through the other object's link.
    cout << "The " << facultySecretary->getRole() << " is in room "
         << facultySecretary->getOffice()->getRoom() << endl;
    cout << "Room " << facultyOffice->getRoom() << " is home to the "
         << facultyOffice->getSecretary()->getRole() << endl;

    // Neither object owns the other, so main lets go of both: each ends as
    // its only owner lets go, and the other's link to it then reads as none.
    facultySecretary.reset();
    facultyOffice.reset();

    // Each line was flushed by endl, so a failed write has already set the
    // stream's state: report it rather than claim success.
    if (!cout) {
        cerr << "one_to_one_by_weak_ptr: cannot write to standard output" << endl;
        return 1;
    }
    return 0;
}
