#pragma once
// The largest single block asked of the heap while a scope is open, through
// malloc, calloc, realloc, the aligned forms or operator new (which comes to
// malloc): the program's own readers and the libraries they call (libjpeg,
// libtiff, libpng) are seen alike. The replacements forward to the C
// library's allocator and are defined in the one source of a test binary
// that defines PW_LARGEST_BLOCK_DEFINE before including this header. Under
// AddressSanitizer the heap is the sanitizer's: nothing is replaced,
// Counted() is false and the tests that need it skip.
#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define PW_LARGEST_BLOCK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PW_LARGEST_BLOCK_ASAN 1
#endif
#endif

namespace largest_block {

#if defined(PW_LARGEST_BLOCK_ASAN)
inline constexpr bool kReplaced = false;
#else
inline constexpr bool kReplaced = true;
#endif

inline std::atomic<bool> counting { false };
inline std::atomic<size_t> largest { 0 };

inline void Note(size_t bytes) noexcept
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    size_t seen = largest.load(std::memory_order_relaxed);
    while (bytes > seen && !largest.compare_exchange_weak(seen, bytes, std::memory_order_relaxed)) { }
}

// The largest block asked for from construction on.
class Scope {
public:
    Scope()
    {
        largest = 0;
        counting = true;
    }
    ~Scope() { counting = false; }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    int64_t Largest() const { return static_cast<int64_t>(largest.load()); }
    static bool Counted() { return kReplaced; }
};

} // namespace largest_block

#if defined(PW_LARGEST_BLOCK_DEFINE)
#include <cerrno>
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
}
#if !defined(PW_LARGEST_BLOCK_ASAN)
extern "C" {
void* malloc(size_t size)
{
    largest_block::Note(size);
    return __libc_malloc(size);
}
void* calloc(size_t count, size_t size)
{
    largest_block::Note(size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, size_t size)
{
    largest_block::Note(size);
    return __libc_realloc(pointer, size);
}
void* memalign(size_t alignment, size_t size)
{
    largest_block::Note(size);
    return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size)
{
    largest_block::Note(size);
    return __libc_memalign(alignment, size);
}
int posix_memalign(void** out, size_t alignment, size_t size)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    largest_block::Note(size);
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer && size != 0)
        return ENOMEM;
    *out = pointer;
    return 0;
}
}
#endif
#endif
