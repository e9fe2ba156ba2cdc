#pragma once
// The peak heap a measured call takes, for the tests and benchmarks that
// report memory. The counting operator new and delete are defined in
// the one source of a benchmark binary that defines PW_HEAP_PEAK_DEFINE
// before including this header; counting costs one test while it is off.
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace heap_peak {

inline bool counting = false;
// While set, every allocation through the replaced operators fails, as
// from an exhausted heap (for the tests of what a failed allocation
// leaves behind).
inline bool refusing = false;
// While not negative, so many more allocations are granted and every later
// one fails (a heap running out part of the way through a call).
inline int64_t grantsLeft = -1;
inline int64_t live = 0;
inline int64_t peak = 0;

inline void Count(int64_t bytes)
{
    if (!counting)
        return;
    live += bytes;
    peak = live > peak ? live : peak;
}

// Bytes above the heap at the start of the scope, at their highest.
class Scope {
public:
    Scope()
    {
        live = peak = 0;
        counting = true;
    }
    ~Scope() { counting = false; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    int64_t Peak() const { return peak; }
};

} // namespace heap_peak

#ifdef PW_HEAP_PEAK_DEFINE
// Every plain form is replaced, so whatever one form allocates another may
// free (the sanitizers check that the pairs match).
namespace heap_peak {
inline void* Allocate(std::size_t size) noexcept
{
    if (refusing || grantsLeft == 0)
        return nullptr;
    if (grantsLeft > 0)
        --grantsLeft;
    void* p = std::malloc(size ? size : 1);
    if (p)
        Count(static_cast<int64_t>(malloc_usable_size(p)));
    return p;
}
// g++ takes the free inside a replaced operator delete for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
inline void Release(void* p) noexcept
{
    if (!p)
        return;
    Count(-static_cast<int64_t>(malloc_usable_size(p)));
    std::free(p);
}
} // namespace heap_peak

void* operator new(std::size_t size)
{
    if (void* p = heap_peak::Allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return heap_peak::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return heap_peak::Allocate(size);
}
void operator delete(void* p) noexcept
{
    heap_peak::Release(p);
}
void operator delete[](void* p) noexcept
{
    heap_peak::Release(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    heap_peak::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    heap_peak::Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    heap_peak::Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    heap_peak::Release(p);
}
#endif
