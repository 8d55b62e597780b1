#ifndef ONE_TO_ONE_IN_STEP_SECRETARY_H
#define ONE_TO_ONE_IN_STEP_SECRETARY_H

// Only pointers to Office are used here, so a declaration is enough.
class Office;

// A secretary with a role text and a link to at most one office. The link is
// a plain pointer: the secretary does not own the office. Both sides are kept
// in step: a secretary points at an office exactly when the office points
// back at the secretary.
class Secretary {
private:
    // The role text, always NUL-terminated: at most 79 characters.
    char role[80];
    Office* office;

public:
    // Copies the text at vRole and starts with no office linked. A text
    // longer than 79 characters is cut to its first 79 characters, so the
    // copy never writes past role. A null vRole gives an empty role.
    explicit Secretary(const char* vRole);
    // A copy would point at the office while it points back at the original
    // only, so a secretary cannot be copied.
    Secretary(const Secretary&) = delete;
    Secretary& operator=(const Secretary&) = delete;
    // Unlinks the office, so that it does not point at a secretary who has
    // ended.
    ~Secretary();
    // The stored text, read-only: no caller can write into role, so it stays
    // as the constructor left it, terminated.
    const char* getRole() const;
    // Links this secretary and vOffice on both sides. The secretary's earlier
    // office, and vOffice's earlier secretary, are unlinked first. A null
    // pointer, or the office already linked, changes nothing. It only sets
    // pointers and allocates nothing, so it cannot fail half way.
    void addOffice(Office* vOffice);
    // Unlinks this secretary and its office on both sides. Without an office
    // it does nothing.
    void removeOffice();
    // The linked office, or null if none is linked.
    Office* getOffice() const;
};

#endif
