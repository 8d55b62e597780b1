#ifndef MANY_TO_MANY_BY_POINTER_OFFICE_H
#define MANY_TO_MANY_BY_POINTER_OFFICE_H

#include <string>
#include <vector>

// Only pointers to Secretary are held here, so a declaration is enough.
class Secretary;

// An office with a room number and pointers to the secretaries linked to it.
// The office does not own them. Each link is recorded on both sides, once:
// the office lists a secretary exactly when the secretary lists the office.
class Office {
private:
    int room;
    std::vector<Secretary*> secretaryList;

public:
    explicit Office(int vRoom);
    // A copy would be an office that none of its secretaries lists, so an
    // office cannot be copied.
    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;
    // Unlinks this office from every secretary, so that none of them is left
    // pointing at it.
    ~Office();
    int getRoom() const;
    // Records vSecretary, then has the secretary record this office. A null
    // pointer, or a secretary already linked here, is ignored. If either
    // side's list cannot grow, std::bad_alloc is thrown and neither side has
    // changed.
    void addSecretary(Secretary* vSecretary);
    // Takes vSecretary out of the list, keeping the order of the rest, then
    // has the secretary take this office out of its list. A null pointer, or
    // a secretary not linked here, is ignored.
    void removeSecretary(Secretary* vSecretary);
    // Returns a copy of the list: changing it does not change the office. The
    // pointers in it lead to the secretaries themselves.
    std::vector<Secretary*> getSecretaries() const;
    // "<room>: " followed by each linked role and a space, in link order.
    std::string getSecretariesToString() const;
};

// Completes Secretary for anyone who includes only this header, so that the
// secretaries reached through getSecretaries() can be used.
#include "Secretary.h"

#endif
