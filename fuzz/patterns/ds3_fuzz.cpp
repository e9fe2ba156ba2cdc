// Feeds arbitrary bytes to the .ds3 reader as a whole file: every query and
// decode must refuse it or give images within the program's limits, never
// read outside the bytes, hang or hold memory out of proportion to the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "patterns/CDS3Decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CDS3Decoder decoder;
    decoder.OpenData(data, size);
    for (int32_t id = 0; id <= 4; ++id) {
        const bool present = decoder.HasLayer(id);
        kiln::CImageTile1 bits;
        kiln::CImageTile8 values;
        if (decoder.DecodeTiles(bits, values, id) && !present)
            std::abort();
        kiln::CImage1 plainBits;
        kiln::CImage8 plainValues;
        if (decoder.DecodeGrayAndMask(plainBits, plainValues, id) && !present)
            std::abort();
    }
    kiln::CImage8 grey;
    decoder.DecodeGray(grey, 2);
    kiln::CImage32 colour;
    if (decoder.DecodeColor(colour, 3) && colour.Data() && (colour.GetPixel(0, 0) >> 24) != 0xFF)
        std::abort();
    return 0;
}
