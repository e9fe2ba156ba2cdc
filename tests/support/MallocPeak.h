#pragma once
// The peak of what a measured call holds through malloc, and the largest
// single block it asks for, for the tests that bound a reader's memory; the
// libraries the readers call (libjpeg, libtiff, libpng) are seen alike.
// Image buffers and, with the tile pool switched off
// (CTileAllocator::SetPoolEnabled(false)), every tile come from malloc, so
// this sees them where operator new does not. The counting malloc family is
// defined in the one source of a test binary that includes
// support/MallocPeakCounting.h, so a batch of sources compiled together
// defines it once whichever of them includes this header first. Sanitizer
// builds keep their own malloc: there Active() is false and the tests skip.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace malloc_peak {

inline std::atomic<bool> counting { false };
inline std::atomic<int64_t> live { 0 };
inline std::atomic<int64_t> peak { 0 };
inline std::atomic<int64_t> calls { 0 };
inline std::atomic<size_t> largest { 0 };
// Set by the counting malloc's first call.
inline std::atomic<bool> defined { false };
// While non-zero, every block of at least this many bytes is refused, as a
// full memory refuses a big request while small ones still succeed.
inline std::atomic<size_t> refusedFrom { 0 };

inline bool Refuses(size_t bytes)
{
    const size_t from = refusedFrom.load(std::memory_order_relaxed);
    return from != 0 && bytes >= from;
}

inline void Count(int64_t bytes)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    if (bytes > 0)
        calls.fetch_add(1, std::memory_order_relaxed);
    const int64_t now = live.fetch_add(bytes, std::memory_order_relaxed) + bytes;
    int64_t high = peak.load(std::memory_order_relaxed);
    while (now > high && !peak.compare_exchange_weak(high, now, std::memory_order_relaxed)) { }
}

// A block asked for, at the size asked (a refused one included).
inline void NoteRequest(size_t bytes)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    size_t seen = largest.load(std::memory_order_relaxed);
    while (bytes > seen && !largest.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) { }
}

// Whether this binary counts malloc (not in sanitizer builds).
inline bool Active()
{
    return defined.load();
}

// Bytes above the heap at the start of the scope, at their highest, and
// how many blocks were asked for.
class Scope {
public:
    Scope()
    {
        live = 0;
        peak = 0;
        calls = 0;
        largest = 0;
        counting = true;
    }
    ~Scope() { counting = false; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    int64_t Peak() const { return peak.load(); }
    int64_t Calls() const { return calls.load(); }
    int64_t Largest() const { return static_cast<int64_t>(largest.load()); }
};

// For its lifetime every block of at least `bytes` is refused (operator new
// then throws std::bad_alloc), so a path that runs out of memory on a big
// buffer can be reached while the program around it keeps working.
class RefuseFrom {
public:
    explicit RefuseFrom(size_t bytes) { refusedFrom = bytes; }
    ~RefuseFrom() { refusedFrom = 0; }
    RefuseFrom(const RefuseFrom&) = delete;
    RefuseFrom& operator=(const RefuseFrom&) = delete;
};

} // namespace malloc_peak

#if defined(__SANITIZE_ADDRESS__)
#define PW_MALLOC_PEAK_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PW_MALLOC_PEAK_SANITIZED
#endif
#endif
