/*
 * Keeps one workspace count in the object, so blocks referring to it read the latest value.
 */
#include "Office.h"

Office::Office(int w) : workSpaces(w) {
}

int Office::getWorkSpaces() const {
    return workSpaces;
}

void Office::setWorkSpaces(int w) {
    workSpaces = w;
}
