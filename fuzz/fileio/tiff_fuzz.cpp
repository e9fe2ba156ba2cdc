// Feeds arbitrary bytes to the TIFF readers as a whole file: both must refuse
// it or fill the image of the depth they report at the size the file states,
// never read outside the bytes, hang or size an image its compression cannot
// fill.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fileio/ImageReduced.h"
#include "fileio/TiffReader.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kiln::CImage32 image32;
    kiln::CImage8 image8;
    kiln::CImage1 image1;
    int32_t dpi = 600, depth = -1;
    const bool plain = kiln::ReadTiffFileData(&image32, &image8, &image1, dpi, depth, data, size, nullptr);

    kiln::CImageTile32 tile32;
    kiln::CImageTile8 tile8;
    kiln::CImageTile1 tile1;
    int32_t tiledDpi = 600, tiledDepth = -1;
    kiln::TTiffReport tiledReport;
    const bool tiled
        = kiln::ReadTiffImageData(&tile32, &tile8, &tile1, tiledDpi, tiledDepth, data, size, nullptr, &tiledReport);
    // The page road opens a file cut short as far as its strips reach, as
    // damaged; the whole picture's road refuses it. Otherwise both agree.
    if ((plain && !tiled) || (!plain && tiled && !tiledReport.damaged)
        || (plain && (depth != tiledDepth || dpi != tiledDpi)))
        std::abort();
    // A compressed file may code more pixels than it has bytes, but never
    // more than its compression can expand to (LZW's 12-bit codes, at most
    // 4096 bytes each, are the most the readers accept). The image's depth
    // is not the file's: a 4-bit grey file comes in as 24-bit colour, so the
    // bound is on the fewest bits a file codes a pixel in, one.
    constexpr int64_t kMostExpansion = 4096;
    if (plain && depth != 0) {
        const int32_t w = depth == 1 ? tile1.Width() : depth == 8 ? tile8.Width() : tile32.Width();
        const int32_t h = depth == 1 ? tile1.Height() : depth == 8 ? tile8.Height() : tile32.Height();
        if (w < 1 || h < 1 || int64_t { (w + 7) / 8 } * h > static_cast<int64_t>(size) * kMostExpansion)
            std::abort();
    }
    // The reduced read holds none of the picture, so no budget judges it;
    // where the tiled reader reads the file too, the size is the same.
    kiln::TReducedPicture picture;
    if (kiln::ReadTiffReducedData(picture, data, size, 40, 16, 8)) {
        const int32_t w = tiledDepth == 1 ? tile1.Width() : tiledDepth == 8 ? tile8.Width() : tile32.Width();
        if (picture.width < 1 || picture.reduced.width < 1 || (tiled && tiledDepth != 0 && picture.width != w))
            std::abort();
    }
    return 0;
}
