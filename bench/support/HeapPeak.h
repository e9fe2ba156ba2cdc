#pragma once
// The peak heap a measured call takes, for the benchmarks that report
// memory beside time. The counting operator new and delete are defined in
// the one source of a benchmark binary that defines PW_HEAP_PEAK_DEFINE
// before including this header; counting costs one test while it is off.
#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace heap_peak {

inline bool counting = false;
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
void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    heap_peak::Count(static_cast<int64_t>(malloc_usable_size(p)));
    return p;
}

// g++ takes the free inside a replaced operator delete for a mismatch.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept
{
    if (!p)
        return;
    heap_peak::Count(-static_cast<int64_t>(malloc_usable_size(p)));
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    operator delete(p);
}
#endif
