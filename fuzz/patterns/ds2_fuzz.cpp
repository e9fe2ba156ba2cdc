// Feeds arbitrary bytes to the .ds2 reader as a whole file: every decode
// must refuse it or give an image within the program's limits, never read
// outside the bytes, hang or hold memory out of proportion to the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"
#include "patterns/CToneDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CToneDecoder decoder(true);
    decoder.OpenData(data, size);
    kiln::CImage8 grey;
    std::string name;
    if (decoder.DecodeGray(grey, 1, name) && int64_t { grey.width } * grey.height > static_cast<int64_t>(size))
        std::abort();
    if (name.size() > kiln::CToneDecoder::kNameSize * 3u)
        std::abort();
    kiln::CImageTile1 bits;
    int32_t chosen = 0;
    if (decoder.DecodeNearestDpi(600, bits, chosen)
        && (chosen != 150 && chosen != 300 && chosen != 600 && chosen != 1200))
        std::abort();
    if (decoder.DecodeBitmap(300, bits) && (bits.Width() < 1 || bits.Width() > kiln::kMaxImageSide))
        std::abort();
    return 0;
}
