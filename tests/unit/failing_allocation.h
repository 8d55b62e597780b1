#ifndef TESTS_UNIT_FAILING_ALLOCATION_H
#define TESTS_UNIT_FAILING_ALLOCATION_H

#include <cstddef>

// A test program that links failing_allocation.cpp replaces the global
// operator new with one that can be told to fail: it throws std::bad_alloc
// at one chosen allocation, as an allocator that has run out would. It
// allocates as usual until failAt is called, and again after stop.
namespace failing_allocation {

// From now on, counts the allocations made, and makes the one numbered n
// (0 for the next one) throw std::bad_alloc; the others succeed.
void failAt(std::size_t n);

// Allocates as usual again, and returns how many allocations were asked for
// since failAt, the failed one included.
std::size_t stop();

// Whether this program's operator new is the failing one. It is not where a
// tool puts its own in its place, as valgrind does.
bool inEffect();

}  // namespace failing_allocation

#endif
