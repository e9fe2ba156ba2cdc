#pragma once
#include <cstdint>

namespace kiln {

// What a reader of an image held in memory has found out about it: size,
// depth, the 16-bit layout flag, the palette and where the pixel rows
// start. A plain record that the reader fills; it owns nothing, the pixel
// rows belong to the memory block the reader was given.
class CMemoryImage {
public:
    // Palette count 256, a grey ramp palette (entry i = i * 0x010101) and the
    // 5-6-5 layout until a reader says otherwise.
    CMemoryImage();

    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    bool is565 = true;
    int32_t paletteCount = 256;
    // Entries as stored: blue, green, red, reserved (0x00RRGGBB words).
    uint32_t palette[256];
    const uint8_t* bits = nullptr;
};

} // namespace kiln
