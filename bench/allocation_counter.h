#ifndef BENCH_ALLOCATION_COUNTER_H
#define BENCH_ALLOCATION_COUNTER_H

#include <cstddef>

// Counts what the global operator new and operator delete of the program do.
// A benchmark program that links allocation_counter.cpp replaces them with
// counting versions.
namespace allocation_counter {

struct Counts {
    std::size_t allocations;  // calls of operator new, ever
    std::size_t bytes;        // bytes asked of operator new, ever
    std::size_t live;         // bytes allocated and not yet freed
};

// The counts so far.
Counts now();

}  // namespace allocation_counter

#endif
