// Feeds arbitrary bytes to the TGA codec as a whole file: it must refuse the
// file or give a picture of the size its header states, never read outside
// the bytes, hang or hold a buffer out of proportion to the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fileio/ImageReduced.h"
#include "fileio/TgaCodec.h"
#include "image/CImage32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::TgaImage record;
    kiln::TgaSource source { data, size, 0 };
    const int code = kiln::TgaRead(record, source);
    if (code == kiln::kTgaOk) {
        const size_t stated = size_t { record.width } * record.height * (record.pixelBits / 8u);
        if (record.pixels.size() != stated || source.position > size)
            std::abort();
    } else if (!record.pixels.empty() || !record.colorMap.empty() || !record.idData.empty()) {
        std::abort();
    }
    kiln::CImage32 image;
    if (kiln::LoadTgaData(&image, data, size) && (code != kiln::kTgaOk || image.width != record.width))
        std::abort();
    // Read small, the rows between those wanted passed over: only a file
    // the codec reads, at its size.
    kiln::TReducedPicture picture;
    if (kiln::ReadTgaReduced(picture, data, size, 40, 16, 8) && (code != kiln::kTgaOk || picture.width != record.width))
        std::abort();
    return 0;
}
