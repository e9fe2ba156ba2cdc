#pragma once
#include <cstddef>

namespace kiln {

// Anonymous memory in whole 2 MB pages. Tiles and large file buffers come
// from it: a fresh 4 KB page costs a fault of its own, and on a virtual
// machine a fault costs as much as copying the page many times over.
constexpr size_t kHugePageBytes = size_t { 2 } << 20;

// False in AddressSanitizer builds, which keep such memory on malloc so
// that an overrun of a tile or a file buffer is still caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHugePagesInBuild = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kHugePagesInBuild = false;
#else
constexpr bool kHugePagesInBuild = true;
#endif
#else
constexpr bool kHugePagesInBuild = true;
#endif

// bytes rounded up to whole huge pages, aligned on one, with huge pages
// asked for (only a request: where they are off the memory is faulted in
// 4 KB at a time). Null when the system refuses.
void* MapHugePages(size_t bytes);

// Gives back what MapHugePages(bytes) mapped.
void UnmapHugePages(void* p, size_t bytes);

// Gives back the end of a mapping from MapHugePages(bytes) past its first
// keep bytes, rounded up to whole system pages, and returns the bytes still
// mapped: UnmapPages(p, returned) gives back the rest.
size_t TrimHugePages(void* p, size_t bytes, size_t keep);

// Gives back the first bytes of a mapping, which TrimHugePages measured.
void UnmapPages(void* p, size_t bytes);

// Moves the pages of [from, from + bytes) with their contents to to,
// replacing what was mapped there; the range at from is unmapped after.
// Both addresses are on huge-page boundaries and bytes whole huge pages,
// so the pages move as they are, without copying or faults. False,
// nothing moved, when the system refuses.
bool MoveHugePages(void* from, size_t bytes, void* to);

// Gives the memory of the whole system pages inside [p, p + bytes) of a
// mapping from MapHugePages back to the system; they read as zero after.
void DiscardPages(void* p, size_t bytes);

} // namespace kiln
