#pragma once
// The peak of what a measured call holds through malloc, for the tests
// that bound a reader's memory. Image buffers and, with the tile pool
// switched off (CTileAllocator::SetPoolEnabled(false)), every tile come
// from malloc, so this sees them where operator new does not. The counting
// malloc family is defined in the one source of a test binary that defines
// PW_MALLOC_PEAK_DEFINE before including this header. Sanitizer builds keep
// their own malloc: there Active() is false and the tests skip.
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace malloc_peak {

inline std::atomic<bool> counting { false };
inline std::atomic<int64_t> live { 0 };
inline std::atomic<int64_t> peak { 0 };
inline std::atomic<int64_t> calls { 0 };
// Set by the counting malloc's first call.
inline std::atomic<bool> defined { false };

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
        counting = true;
    }
    ~Scope() { counting = false; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    int64_t Peak() const { return peak.load(); }
    int64_t Calls() const { return calls.load(); }
};

} // namespace malloc_peak

#if defined(__SANITIZE_ADDRESS__)
#define PW_MALLOC_PEAK_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PW_MALLOC_PEAK_SANITIZED
#endif
#endif

#if defined(PW_MALLOC_PEAK_DEFINE) && !defined(PW_MALLOC_PEAK_SANITIZED)
extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* p);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

static inline void* MallocPeakCounted(void* p)
{
    malloc_peak::defined.store(true, std::memory_order_relaxed);
    if (p)
        malloc_peak::Count(static_cast<int64_t>(malloc_usable_size(p)));
    return p;
}

void* malloc(size_t size) noexcept
{
    return MallocPeakCounted(__libc_malloc(size));
}
void free(void* p) noexcept
{
    if (p)
        malloc_peak::Count(-static_cast<int64_t>(malloc_usable_size(p)));
    __libc_free(p);
}
void* calloc(size_t count, size_t size) noexcept
{
    return MallocPeakCounted(__libc_calloc(count, size));
}
void* realloc(void* p, size_t size) noexcept
{
    const int64_t before = p ? static_cast<int64_t>(malloc_usable_size(p)) : 0;
    void* moved = __libc_realloc(p, size);
    // A failed growth keeps the old block; a size of 0 frees it.
    if (moved || size == 0)
        malloc_peak::Count(-before);
    return MallocPeakCounted(moved);
}
void* memalign(size_t alignment, size_t size) noexcept
{
    return MallocPeakCounted(__libc_memalign(alignment, size));
}
void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    return MallocPeakCounted(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    void* p = MallocPeakCounted(__libc_memalign(alignment, size));
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
}
#endif
