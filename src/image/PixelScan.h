#pragma once
#include <cstddef>
#include <cstdint>

namespace kiln {

// Whole-buffer uniformity scans behind the images' IsUniform tests. They
// compare in blocks so the compiler can vectorise, stopping at the first
// block that differs.
bool AllBytesEqual(const uint8_t* p, size_t count, uint8_t value);
bool AllWordsEqual(const uint32_t* p, size_t count, uint32_t value);
// True when every 32-bit pixel has alpha 0.
bool AllAlphaZero(const uint32_t* p, size_t count);

} // namespace kiln
