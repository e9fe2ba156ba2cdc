// What a picture placed on a page holds at its highest while it decodes:
// its tiles, the file's bytes and at most one band of rows, never a plain
// copy of the whole picture beside the tiles.
#include "support/MallocPeakCounting.h"

#include "fileio/ImageFile.h"
#include "fileio/ImageWriters.h"
#include "image/CImageTile.h"
#include "util/CTileAllocator.h"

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

TEST(PlacedImagePeak, PngJpegAndTiffDecodeIntoTilesWithAtMostOneBandBeside)
{
    if (!malloc_peak::Active())
        GTEST_SKIP() << "malloc is the sanitizer's";
    constexpr int32_t kWidth = 3000, kHeight = 2000;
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
    const PoolOff poolOff;
    const int64_t pixels = int64_t { kWidth } * kHeight * 4;
    const struct {
        const char* name;
        bool fileRead; // false: libtiff maps the file, nothing of it is allocated
    } cases[] = { { "big.png", true }, { "big.jpg", true }, { "big.tif", false } };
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
        ASSERT_EQ(tiles.Width(), kWidth);
        ASSERT_EQ(tiles.Height(), kHeight);
        EXPECT_EQ(tiles.GetPixel(2999, 1999) & 0xFF000000u, 0xFF000000u);
        const int64_t tileBytes
            = int64_t { tiles.CountTiles() } * CImageTile32::kTileSide * CImageTile32::kTileSide * 4;
        const int64_t band = int64_t { kWidth } * 4 * CImageTile32::kTileSide;
        EXPECT_GE(peak, pixels) << name;
        // Block headers and the tile grid take a little beyond the pixels.
        EXPECT_LE(peak, tileBytes + tileBytes / 50 + fileBytes + band + (int64_t { 1 } << 20))
            << name << ": " << peak / 1024 << " KB at the peak, tiles " << tileBytes / 1024 << " KB";
    }
}

} // namespace
} // namespace kiln
