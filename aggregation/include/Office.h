#ifndef AGGREGATION_OFFICE_H
#define AGGREGATION_OFFICE_H

// An office with a number of workspaces, which can be changed. It has no
// default constructor, so every office is made with an explicit count.
class Office {
private:
    int workSpaces;

public:
    explicit Office(int w);
    int getWorkSpaces() const;
    void setWorkSpaces(int w);
};

#endif
