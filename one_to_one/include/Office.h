#ifndef ONE_TO_ONE_OFFICE_H
#define ONE_TO_ONE_OFFICE_H

// Only pointers to Secretary are used here, so a declaration is enough.
class Secretary;

// An office with a room number and a link to at most one secretary. The link
// is a plain pointer: the office does not own the secretary.
class Office {
private:
    int room;
    Secretary* secretary;

public:
    // Starts with no secretary linked.
    explicit Office(int vRoom);
    ~Office();
    int getRoom();
    // The linked secretary, or null if none has been linked.
    Secretary* getSecretary();
    // Points this office at vSecretary, replacing any earlier link, then
    // points vSecretary back at this office. A null pointer is ignored.
    void addSecretary(Secretary* vSecretary);
};

#endif
