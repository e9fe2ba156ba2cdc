// What a picture placed on a page holds at its highest while it decodes:
// its tiles, the file's bytes where the reader takes them whole, at most
// one band of rows (and a PSD's plane of samples), never a plain copy of
// the whole picture beside the tiles.
#include "support/MallocPeakCounting.h"

#include "fileio/ImageFile.h"
#include "fileio/ImageWriters.h"
#include "image/CImageTile.h"
#include "util/CTileAllocator.h"

#include "support/BigPictureFiles.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace kiln {
namespace {

// Tile blocks come from malloc while the pool is off, so they are counted.
class PoolOff {
public:
    PoolOff() { CTileAllocator::SetPoolEnabled(false); }
    ~PoolOff() { CTileAllocator::SetPoolEnabled(true); }
    PoolOff(const PoolOff&) = delete;
    PoolOff& operator=(const PoolOff&) = delete;
};

TEST(PlacedImagePeak, EveryFormatDecodesIntoTilesWithAtMostOneBandBeside)
{
    if (!malloc_peak::Active())
        GTEST_SKIP() << "malloc is the sanitizer's";
    constexpr int32_t kWidth = 3000, kHeight = 2000;
    constexpr int32_t kSide = 4096;
    test::ScratchFolder folder;
    {
        CImageTile32 picture;
        ASSERT_TRUE(picture.Resize(kWidth, kHeight));
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
                picture.SetPixel(x, y, 0xFF000000u | uint32_t(x * 7 % 256) << 16 | uint32_t(y * 3 % 256) << 8 | 0x40);
        ASSERT_TRUE(WritePngImage(folder.Path() + "big.png", picture, 72, nullptr));
        ASSERT_TRUE(WriteJpegImage(folder.Path() + "big.jpg", picture, 90, 72, nullptr));
        ASSERT_TRUE(WriteTiffImage(folder.Path() + "big.tif", picture, 72, nullptr));
    }
    folder.Put("grey.tif", test::BigGreyTiff(kSide, false));
    folder.Put("grey.psd", test::BigGreyPsd(kSide));
    const PoolOff poolOff;
    const struct {
        const char* name;
        int32_t width, height;
        bool fileRead; // false: read through a small buffer, or mapped by libtiff
        int64_t plane; // what the reader holds beside the tiles: a PSD's plane of samples
    } cases[] = {
        { "big.png", kWidth, kHeight, true, 0 },
        { "big.jpg", kWidth, kHeight, true, 0 },
        { "big.tif", kWidth, kHeight, false, 0 },
        { "grey.tif", kSide, kSide, false, 0 },
        { "grey.psd", kSide, kSide, false, int64_t { kSide } * kSide },
    };
    for (const auto& c : cases) {
        const char* name = c.name;
        const std::string path = folder.Path() + name;
        // An uncompressed TIFF is near the pixels' size: counted as read, it
        // would hide a plain copy.
        const auto fileBytes = c.fileRead ? static_cast<int64_t>(std::filesystem::file_size(path)) : 0;
        const std::string extension = std::filesystem::path(name).extension().string();
        CImageTile32 tiles;
        int64_t peak = 0;
        {
            const malloc_peak::Scope scope;
            int32_t dpi = 0;
            ASSERT_TRUE(LoadImageTiles(tiles, path, extension, dpi, nullptr)) << name;
            peak = scope.Peak();
        }
        ASSERT_EQ(tiles.Width(), c.width) << name;
        ASSERT_EQ(tiles.Height(), c.height) << name;
        const uint32_t last = tiles.GetPixel(c.width - 1, c.height - 1);
        if (c.width == kSide)
            EXPECT_EQ(last, 0xFF000000u | test::BigPictureGrey(kSide - 1) * 0x010101u) << name;
        else
            EXPECT_EQ(last & 0xFF000000u, 0xFF000000u) << name;
        const int64_t pixels = int64_t { c.width } * c.height * 4;
        const int64_t tileBytes
            = int64_t { tiles.CountTiles() } * CImageTile32::kTileSide * CImageTile32::kTileSide * 4;
        const int64_t band = int64_t { c.width } * 4 * CImageTile32::kTileSide;
        EXPECT_GE(peak, pixels) << name;
        // Block headers and the tile grid take a little beyond the pixels.
        EXPECT_LE(peak, tileBytes + tileBytes / 50 + fileBytes + c.plane + band + (int64_t { 1 } << 20))
            << name << ": " << peak / 1024 << " KB at the peak, tiles " << tileBytes / 1024 << " KB";
    }
}

} // namespace
} // namespace kiln
