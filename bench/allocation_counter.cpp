#include "allocation_counter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// The benchmarks run in a single thread, so plain counters do.
allocation_counter::Counts counts = {0, 0, 0};

// Each block starts with a header holding its size, so that every delete,
// sized or not, can count what it frees. The header keeps the alignment that
// malloc gives.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* allocate(std::size_t size) {
    void* block = std::malloc(kHeader + size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t*>(block) = size;
    counts.allocations++;
    counts.bytes += size;
    counts.live += size;
    return static_cast<char*>(block) + kHeader;
}

void release(void* pointer) noexcept {
    if (pointer == nullptr) {
        return;
    }
    void* block = static_cast<char*>(pointer) - kHeader;
    counts.live -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void* allocateOrNull(std::size_t size) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

allocation_counter::Counts allocation_counter::now() {
    return counts;
}

// The replaceable forms that the examples and the standard library use.
// Over-aligned allocation is left as it is: nothing here asks for it.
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
    release(pointer);
}
void operator delete[](void* pointer) noexcept {
    release(pointer);
}
void operator delete(void* pointer, std::size_t /*size*/) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, std::size_t /*size*/) noexcept {
    release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t& /*unused*/) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t& /*unused*/) noexcept {
    release(pointer);
}
