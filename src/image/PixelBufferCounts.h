#pragma once
#include <cstdint>

namespace kiln {

// For tests that follow a read running out of memory (the pixel buffers of
// CImageBase, every image's and tile's storage).

// The next `buffers` pixel buffers are granted, every later one fails as if
// the heap were exhausted; negative lifts the count.
void SetPixelBufferCountLimit(int64_t buffers);

// Pixel buffers asked of the heap since the program started. A buffer
// refused without asking, once a page being made has lost one
// (util/FirstRefusal.h), is not counted.
int64_t PixelBufferAttempts();

// Pixel buffers held now.
int64_t PixelBuffersHeld();

} // namespace kiln
