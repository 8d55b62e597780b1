#ifndef ONE_TO_ONE_IN_STEP_OFFICE_H
#define ONE_TO_ONE_IN_STEP_OFFICE_H

// Only pointers to Secretary are used here, so a declaration is enough.
class Secretary;

// An office with a room number and a link to at most one secretary. The link
// is a plain pointer: the office does not own the secretary. Both sides are
// kept in step: an office points at a secretary exactly when the secretary
// points back at it.
class Office {
private:
    int room;
    Secretary* secretary;

public:
    // Starts with no secretary linked.
    explicit Office(int vRoom);
    // A copy would point at the secretary while the secretary points back at
    // the original only, so an office cannot be copied.
    Office(const Office&) = delete;
    Office& operator=(const Office&) = delete;
    // Unlinks the secretary, so that no secretary points at an office that
    // has ended.
    ~Office();
    int getRoom() const;
    // The linked secretary, or null if none is linked.
    Secretary* getSecretary() const;
    // Links this office and vSecretary on both sides. The office's earlier
    // secretary, and vSecretary's earlier office, are unlinked first. A null
    // pointer, or the secretary already linked, changes nothing. It only sets
    // pointers and allocates nothing, so it cannot fail half way.
    void addSecretary(Secretary* vSecretary);
    // Unlinks this office and its secretary on both sides. Without a
    // secretary it does nothing.
    void removeSecretary();
};

#endif
