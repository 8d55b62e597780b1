#ifndef ONE_TO_ONE_BY_WEAK_PTR_SECRETARY_H
#define ONE_TO_ONE_BY_WEAK_PTR_SECRETARY_H

#include <memory>

// Only smart pointers to Office are used here, so a declaration is enough.
class Office;

// A secretary with a role text and a link to at most one office. The link is
// a weak_ptr: it refers to the office without owning it, so linking adds no
// owner. The secretary declares no destructor, copy or move (the rule of
// zero).
class Secretary {
public:
    // Copies the text at vRole and starts with no office linked. A text
    // longer than 79 characters is cut to its first 79 characters, so the
    // copy never writes past role. A null vRole gives an empty role.
    explicit Secretary(const char* vRole);
    // The role, to read only: the secretary keeps it NUL-terminated.
    const char* getRole() const;
    // The linked office, as the shared_ptr that the link's lock() makes from
    // it: null when no office has been linked, and null too once the linked
    // office has ended.
    std::shared_ptr<Office> getOffice() const;
    // Links this secretary to vOffice, on this side only, replacing any
    // earlier link. A null pointer is ignored.
    void addOffice(const std::shared_ptr<Office>& vOffice);

private:
    // The role text, always NUL-terminated: at most 79 characters.
    char role[80];
    std::weak_ptr<Office> office;
};

#endif
