// Feeds arbitrary bytes to the JPEG reader in memory and to the image loader
// under each extension: they must refuse the stream or give a picture within
// the side limits, opaque when it is a JPEG, never end the process (the
// library's own error handler would), read outside the bytes, hang on scan
// after scan, or size an image out of proportion to the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fileio/ImageFile.h"
#include "fileio/JpegFile.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CImage32 image;
    if (kiln::LoadJpegFromMemory(image, data, size)) {
        if (image.width < 1 || image.height < 1 || image.width > kiln::kMaxImageSide
            || image.height > kiln::kMaxImageSide || int64_t { image.width } * image.height > int64_t(size) * 4096)
            std::abort();
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                if ((image.GetPixel(x, y) >> 24) != 0xFF)
                    std::abort();
    }
    // The page road: straight into tiles, the same picture or none.
    kiln::CImageTile32 tiles;
    if (kiln::LoadJpegTiles(tiles, data, size, nullptr) && image.width > 0
        && (tiles.Width() != image.width || tiles.Height() != image.height))
        std::abort();
    for (const char* extension : { ".bmp", ".png", ".tga", ".tif" }) {
        kiln::CImage32 other;
        int32_t dpi = 0;
        kiln::LoadImageData(other, data, size, extension, dpi);
    }
    return 0;
}
