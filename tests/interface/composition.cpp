// The members of composition's classes that its tests use. The classes are
// in the example's main.cpp, which is compiled here with its main renamed,
// as the tests compile it.
#define main composition_main
#include "main.cpp"
#undef main

#include "interface_probe.h"

INTERFACE_REQUIRES((std::is_constructible<Office, int>::value),
                   "Office(int) is missing or declared differently");
INTERFACE_REQUIRES((std::is_constructible<OfficeBlock, int>::value),
                   "OfficeBlock(int) is missing or declared differently");
