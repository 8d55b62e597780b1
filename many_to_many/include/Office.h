#ifndef MANY_TO_MANY_OFFICE_H
#define MANY_TO_MANY_OFFICE_H

#include <string>
#include <vector>

// Declared here so that Office can hold Secretary values before Secretary is
// complete. A vector may be declared with an incomplete element type as long
// as none of its members is used until the type is complete, which is why
// every function that touches the list is defined in the .cpp file. The
// standard guarantees this since C++17; as C++11 and C++14 this code relies
// on a standard library that allows it too, as each one that it is tested
// with does.
class Secretary;

// An office with a room number and copies of the secretaries linked to it.
// Each copy is a snapshot of the secretary as it stood when it was linked.
class Office {
private:
    int room;
    std::vector<Secretary> secretaryList;

public:
    explicit Office(int vRoom);
    ~Office();
    int getRoom();
    // Records a copy of *vSecretary, then has the secretary record a copy of
    // this office. A null pointer is ignored.
    void addSecretary(Secretary* vSecretary);
    // Returns a copy of the list: changing it does not change the office.
    std::vector<Secretary> getSecretaries();
    // "<room>: " followed by each linked role and a space, in link order.
    std::string getSecretariesToString();
};

// Completes Secretary for anyone who includes only this header, so that the
// vector returned by getSecretaries() can be used and destroyed.
#include "Secretary.h"

#endif
