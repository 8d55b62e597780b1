#ifndef ONE_TO_ONE_SECRETARY_H
#define ONE_TO_ONE_SECRETARY_H

// Only pointers to Office are used here, so a declaration is enough.
class Office;

// A secretary with a role text and a link to at most one office. The link is
// a plain pointer: the secretary does not own the office.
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
    ~Secretary();
    char* getRole();
    // Points this secretary at vRoom, replacing any earlier link. A null
    // pointer is ignored.
    void addOffice(Office* vRoom);
    // The linked office, or null if none has been linked.
    Office* getOffice();
};

#endif
