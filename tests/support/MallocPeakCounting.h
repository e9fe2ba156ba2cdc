#pragma once
// The counting malloc family behind support/MallocPeak.h: included by one
// source of a test binary. Sanitizer builds keep their own malloc.
#include "support/MallocPeak.h"

#include <cstdint>

#if !defined(PW_MALLOC_PEAK_SANITIZED)
extern "C" {
void* __libc_malloc(size_t size);
void __libc_free(void* p);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);

// Notes the block asked for; true when it is refused.
static inline bool MallocPeakRefused(size_t size)
{
    malloc_peak::NoteRequest(size);
    return malloc_peak::Refuses(size);
}

static inline void* MallocPeakCounted(void* p)
{
    malloc_peak::defined.store(true, std::memory_order_relaxed);
    if (p)
        malloc_peak::Count(static_cast<int64_t>(malloc_usable_size(p)));
    return p;
}

void* malloc(size_t size) noexcept
{
    if (MallocPeakRefused(size))
        return nullptr;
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
    const size_t bytes = size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size;
    if (MallocPeakRefused(bytes))
        return nullptr;
    return MallocPeakCounted(__libc_calloc(count, size));
}
void* realloc(void* p, size_t size) noexcept
{
    // Refused, the block stays as it was.
    if (MallocPeakRefused(size) && size != 0)
        return nullptr;
    const int64_t before = p ? static_cast<int64_t>(malloc_usable_size(p)) : 0;
    void* moved = __libc_realloc(p, size);
    // A failed growth keeps the old block; a size of 0 frees it.
    if (moved || size == 0)
        malloc_peak::Count(-before);
    return MallocPeakCounted(moved);
}
void* memalign(size_t alignment, size_t size) noexcept
{
    if (MallocPeakRefused(size))
        return nullptr;
    return MallocPeakCounted(__libc_memalign(alignment, size));
}
void* aligned_alloc(size_t alignment, size_t size) noexcept
{
    if (MallocPeakRefused(size))
        return nullptr;
    return MallocPeakCounted(__libc_memalign(alignment, size));
}
int posix_memalign(void** out, size_t alignment, size_t size) noexcept
{
    if (MallocPeakRefused(size))
        return 12; // ENOMEM
    void* p = MallocPeakCounted(__libc_memalign(alignment, size));
    if (!p)
        return 12; // ENOMEM
    *out = p;
    return 0;
}
}
#endif
