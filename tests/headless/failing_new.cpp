/*
 * Replaces the test program's global allocation functions so that one chosen allocation throws
 * std::bad_alloc. FailAllocation arms a counter, plain operator new counts every call and fails at
 * the armed one, the array and nothrow forms pass through it, and each delete form releases with
 * free.
 */
#include "failing_new.h"

#include <cstdlib>
#include <new>

namespace {

long failAt = 0;
long counted = 0;

} // namespace

void FailAllocation(long n)
{
    failAt = n;
    counted = 0;
}

long AllocationCount()
{
    return counted;
}

// The replaceable allocation functions, every form that is not aligned, so
// that allocation and release always pair up (also under a sanitizer that
// brings its own).
void* operator new(std::size_t size)
{
    ++counted;
    if (failAt > 0 && counted == failAt) {
        // Disarming before the throw makes the failure happen once; allocations after it succeed
        // again.
        failAt = 0;
        throw std::bad_alloc();
    }
    for (;;) {
        // A zero size asks malloc for 1 byte, so a null return here means only failure.
        if (void* p = std::malloc(size ? size : 1))
            return p;
        std::new_handler handler = std::get_new_handler();
        if (!handler)
            throw std::bad_alloc();
        handler();
    }
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        // A counted failure comes back as nullptr here, so nothrow allocations can be failed too.
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
