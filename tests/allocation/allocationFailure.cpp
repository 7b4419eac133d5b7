/*
 * Replaces the program's global operator new and delete so that a test can make one chosen
 * allocation throw. failAfter arms a countdown in file-level state, allocate decrements it on each
 * call, and the call that finds it at zero disarms it and records the failure. Every form of new
 * goes through malloc or aligned_alloc, and every delete frees with free.
 */
#include "allocationFailure.h"

#include <cstdlib>
#include <new>

namespace {

bool armed = false;
bool fired = false;
std::size_t left = 0;

void* allocate(std::size_t size, std::size_t alignment)
{
    // The comparison uses the value before the decrement: after failAfter(2), the first two calls
    // see 2 and 1 and succeed, and the third sees 0 and throws. Disarming there keeps later calls
    // from failing.
    if (armed && left-- == 0) {
        armed = false;
        fired = true;
        throw std::bad_alloc();
    }
    if (size == 0)
        size = 1;
    void* p = alignment <= alignof(std::max_align_t)
                  ? std::malloc(size)
                  : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept
{
    // The nothrow forms turn the chosen failure, or a real one, into a null result instead of an
    // exception.
    try {
        return allocate(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

constexpr std::size_t plain = alignof(std::max_align_t);

} // namespace

namespace allocationFailure {

void failAfter(std::size_t allocations)
{
    left = allocations;
    fired = false;
    armed = true;
}

void disarm() { armed = false; }

bool failed() { return fired; }

} // namespace allocationFailure

void* operator new(std::size_t size) { return allocate(size, plain); }
void* operator new[](std::size_t size) { return allocate(size, plain); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size, plain); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocateOrNull(size, plain); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
