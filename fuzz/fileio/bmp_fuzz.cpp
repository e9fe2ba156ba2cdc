// Feeds arbitrary bytes to the .bmp parser: the bitmap view must refuse
// them or describe a picture whose every row lies inside the bytes, and
// each conversion must then fill its image without reading outside them
// (the sanitizers watch). Run-length data may describe a page far larger
// than the input: such pictures are walked row by row as the page road
// reads them (every row handed over once, in order), and converted whole
// only when small.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "image/CDIB.h"
#include "image/CImage32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const kiln::CDIB dib(data, size, kiln::DibLayout::kFile);
    if (!dib.IsValid())
        return 0;
    if (dib.width < 1 || dib.height < 1)
        std::abort();
    if (dib.IsCompressed()) {
        int32_t next = dib.height - 1;
        const bool walked = dib.RunRows32([&](int32_t y, const uint32_t* row) {
            if (y != next-- || (row[0] >> 24) != 0xFF || (row[dib.width - 1] >> 24) != 0xFF)
                std::abort();
        });
        if (!walked || next != -1)
            std::abort();
    }
    if (int64_t(dib.width) * dib.height > (int64_t(1) << 22))
        return 0;
    kiln::CImage32 image;
    if (!dib.ConvertTo32(image) || image.width != dib.width || image.height != dib.height)
        std::abort();
    if (dib.IsCompressed())
        return 0;
    std::vector<uint32_t> colour(size_t(dib.width));
    std::vector<uint8_t> bytes(size_t(dib.width));
    for (int32_t y = 0; y < dib.height; ++y) {
        dib.Row32(y, colour.data());
        if (dib.bitsPerPixel == 1)
            dib.Row1(y, bytes.data());
        if (dib.bitsPerPixel <= 8)
            dib.RowIndices(y, bytes.data());
    }
    return 0;
}
