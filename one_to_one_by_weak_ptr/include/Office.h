#ifndef ONE_TO_ONE_BY_WEAK_PTR_OFFICE_H
#define ONE_TO_ONE_BY_WEAK_PTR_OFFICE_H

#include <memory>

// Only smart pointers to Secretary are used here, so a declaration is enough.
class Secretary;

// An office with a room number and a link to at most one secretary. The link
// is a weak_ptr: it refers to the secretary without owning it, so linking
// adds no owner.
// The office declares no destructor, copy or move (the rule of zero): a copy
// links to the same secretary, who still links to the original only.
class Office {
public:
    // Starts with no secretary linked.
    explicit Office(int vRoom);
    int getRoom() const;
    // The linked secretary, as the shared_ptr that the link's lock() makes
    // from it: null when no secretary has been linked, and null too once the
    // linked secretary has ended.
    std::shared_ptr<Secretary> getSecretary() const;
    // Links this office to vSecretary, on this side only, replacing any
    // earlier link. A null pointer is ignored.
    void addSecretary(const std::shared_ptr<Secretary>& vSecretary);

private:
    int room;
    std::weak_ptr<Secretary> secretary;
};

#endif
