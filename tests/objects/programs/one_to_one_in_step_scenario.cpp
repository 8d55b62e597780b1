// The case that one_to_one_in_step's README draws before and after: offices
// A and B, secretaries s and t, A linked to s and B to t; then
// A.addSecretary(&t). Built with the example's classes, so that the objects
// tests can check the drawing against what the classes do.
#include "Office.h"
#include "Secretary.h"

int main() {
    Office A(101);
    Office B(102);
    Secretary s("s");
    Secretary t("t");
    A.addSecretary(&s);
    B.addSecretary(&t);
    A.addSecretary(&t);
    return 0;
}
