#include "failing_allocation.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// The tests run in a single thread, so plain variables do.
bool armed = false;
std::size_t failing = 0;
std::size_t asked = 0;

void* allocate(std::size_t size) {
    if (armed) {
        const std::size_t number = asked;
        asked++;
        if (number == failing) {
            throw std::bad_alloc();
        }
    }
    // malloc(0) may return null; one byte keeps every success non-null.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    return block;
}

void* allocateOrNull(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

void failing_allocation::failAt(std::size_t n) {
    failing = n;
    asked = 0;
    armed = true;
}

std::size_t failing_allocation::stop() {
    armed = false;
    return asked;
}

// A direct call of operator new, which the compiler may not leave out as it
// may an unused new-expression.
bool failing_allocation::inEffect() {
    failAt(0);
    bool failed = false;
    try {
        ::operator delete(::operator new(1));
    } catch (const std::bad_alloc&) {
        failed = true;
    }
    stop();
    return failed;
}

// The replaceable forms that the examples, the standard library and
// GoogleTest use. Over-aligned allocation is left as it is: nothing here asks
// for it.
void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
    return allocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*unused*/) noexcept {
    return allocateOrNull(size);
}
void operator delete(void* pointer) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, std::size_t /*size*/) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, std::size_t /*size*/) noexcept {
    std::free(pointer);
}
void operator delete(void* pointer, const std::nothrow_t& /*unused*/) noexcept {
    std::free(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t& /*unused*/) noexcept {
    std::free(pointer);
}
