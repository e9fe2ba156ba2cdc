/*
 * Maps, trims, moves and discards anonymous memory in huge-page units. The sizes are not stored
 * anywhere: each call works out the mapped length again from the byte count it is given, so
 * callers must pass the same count they mapped with. After a trim, only the returned length
 * describes the mapping.
 */
#include "util/HugePages.h"

#include <algorithm>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace kiln {

namespace {

size_t WholePages(size_t bytes)
{
    // The mask works because the page size is a power of two: 3 MB becomes 4 MB, and 0 stays 0.
    return (bytes + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
}

} // namespace

void* MapHugePages(size_t bytes)
{
    // The margin of two huge pages keeps both the rounding and the extra page below from
    // overflowing.
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kHugePageBytes)
        return nullptr;
    bytes = WholePages(bytes);
    constexpr int prot = PROT_READ | PROT_WRITE;
    constexpr int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    // The kernel often places a mapping of whole huge pages on a huge-page
    // boundary already; otherwise map one page more and trim both ends.
    void* raw = mmap(nullptr, bytes, prot, flags, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    auto start = reinterpret_cast<uintptr_t>(raw);
    if ((start & (kHugePageBytes - 1)) != 0) {
        munmap(raw, bytes);
        const size_t wide = bytes + kHugePageBytes;
        raw = mmap(nullptr, wide, prot, flags, -1, 0);
        if (raw == MAP_FAILED)
            return nullptr;
        start = reinterpret_cast<uintptr_t>(raw);
        // For 2 MB mapped at 3 MB, wide is 4 MB and aligned is 4 MB; the head 3 to 4 MB and the
        // tail 6 to 7 MB are unmapped.
        const uintptr_t aligned = (start + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
        if (aligned > start)
            munmap(raw, aligned - start);
        const uintptr_t end = start + wide;
        if (end > aligned + bytes)
            munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
        start = aligned;
    }
#ifdef MADV_HUGEPAGE
    madvise(reinterpret_cast<void*>(start), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(start);
}

void UnmapHugePages(void* p, size_t bytes)
{
    if (p)
        munmap(p, WholePages(bytes));
}

// Once trimmed, the mapping must not go to UnmapHugePages, which would also unmap the released
// tail, by then perhaps reused by another mapping.
size_t TrimHugePages(void* p, size_t bytes, size_t keep)
{
    const long page = sysconf(_SC_PAGESIZE);
    const size_t mapped = WholePages(bytes);
    if (!p || page <= 0 || keep >= mapped)
        return mapped;
    const auto size = static_cast<size_t>(page);
    // At least one page stays, so the caller's pointer still names a mapping.
    const size_t kept = std::max(size, (keep + size - 1) & ~(size - 1));
    if (kept < mapped)
        munmap(static_cast<uint8_t*>(p) + kept, mapped - kept);
    return kept;
}

void UnmapPages(void* p, size_t bytes)
{
    if (p && bytes > 0)
        munmap(p, bytes);
}

bool MoveHugePages(void* from, size_t bytes, void* to)
{
#ifdef MREMAP_FIXED
    return mremap(from, bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, to) != MAP_FAILED;
#else
    (void)from;
    (void)bytes;
    (void)to;
    return false;
#endif
}

void DiscardPages(void* p, size_t bytes)
{
    const long page = sysconf(_SC_PAGESIZE);
    if (!p || page <= 0)
        return;
    const auto size = static_cast<uintptr_t>(page);
    // The start rounds up and the end down, so partly covered pages keep their contents; a range
    // inside one page discards nothing.
    const auto from = (reinterpret_cast<uintptr_t>(p) + size - 1) & ~(size - 1);
    const auto to = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(size - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
}

} // namespace kiln
