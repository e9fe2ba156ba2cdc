// What reading a large picture small asks of the heap: the preview and the
// pattern list read a 16384 x 16384 file for a reduced copy, never asking
// a block near the picture's size; a progressive JPEG stating such a
// picture over a few kilobytes asks no block beyond the budget on any road.
#include "support/MallocPeak.h"

#include "fileio/ImageFile.h"
#include "fileio/ImageReduced.h"
#include "fileio/JpegFile.h"
#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"

#include "fileio/JpegFixture.h"
#include "support/BigPictureFiles.h"
#include "support/ScratchFolder.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::ScratchFolder;

constexpr int32_t kSide = 16384;
constexpr int32_t kKeep = 600;

// The grey of the row that stands for block row by (its middle row).
uint32_t SampledGrey(int32_t by, int32_t factor)
{
    const int32_t top = by * factor;
    const uint32_t g = test::BigPictureGrey(top + std::min(factor, kSide - top) / 2);
    return 0xFF000000u | g * 0x010101u;
}

// Each type read small from a 16384 x 16384 file: the reduced copy keeps
// 600 pixels a side (a factor of 27), its blocks the greys of the rows read,
// and no block asked of the heap comes near the picture (256 MB of grey,
// 1 GB of colour): all stay within the reduced read's budget.
TEST(ImageReducedBudget, BigPicturesAskNoBlockOverTheReducedBudget)
{
    if (!malloc_peak::Active())
        GTEST_SKIP() << "the sanitizer's heap is not counted";
    const ScratchFolder folder;
    const struct {
        std::string path;
        const char* extension;
        bool tiles;
    } cases[] = {
        { folder.Put("strips.tif", test::BigGreyTiff(kSide, false)), ".tif", false },
        { folder.Put("tiles.tiff", test::BigGreyTiff(kSide, true)), ".tiff", true },
        { folder.Put("grey.psd", test::BigGreyPsd(kSide)), ".psd", false },
        { folder.Put("grey.tga", test::BigGreyTga(kSide)), ".tga", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        TReducedPicture picture;
        bool read = false;
        int64_t largest = 0;
        {
            const malloc_peak::Scope heap;
            read = LoadImageReduced(picture, c.path, c.extension, kKeep, 256, 128);
            largest = heap.Largest();
        }
        ASSERT_TRUE(read);
        EXPECT_LE(largest, kReducedReadBytes);
        EXPECT_EQ(picture.width, kSide);
        EXPECT_EQ(picture.height, kSide);
        ASSERT_EQ(picture.factor, 27);
        ASSERT_EQ(picture.reduced.width, 607);
        ASSERT_EQ(picture.reduced.height, 607);
        ASSERT_EQ(picture.corner.width, 256);
        ASSERT_EQ(picture.corner.height, 128);
        for (const int32_t by : { 0, 5, 300, 606 })
            for (const int32_t bx : { 0, 19, 606 }) {
                // A tile is 512 wide: block 19 (x 513..539) lies in tile 1.
                const int32_t x = bx * 27, y = by * 27 + std::min(27, kSide - by * 27) / 2;
                const uint32_t expected
                    = c.tiles ? 0xFF000000u | test::BigTileGrey(x / 512, y / 512) * 0x010101u : SampledGrey(by, 27);
                EXPECT_EQ(picture.reduced.GetPixel(bx, by), expected) << bx << "," << by;
            }
        const uint32_t corner = c.tiles ? 0xFF000000u | test::BigTileGrey(0, 0) * 0x010101u
                                        : 0xFF000000u | test::BigPictureGrey(127) * 0x010101u;
        EXPECT_EQ(picture.corner.GetPixel(255, 127), corner);
    }
}

// A 64 KB progressive stream stating 16384 x 16384 would have the library
// size the coefficients of the whole picture (512 MB a component) before its
// scans are found to end early. Under a budget that holds the picture with
// 64 MB to spare, no road asks a block beyond that: the file reader into an
// image and into tiles (File > Open), the reduced read (preview, pattern
// list) and the partial reader. All refuse the stream.
TEST(ImageReducedBudget, ProgressiveJpegBombAsksNoBlockOverTheBudgetOnEveryRoad)
{
    if (!malloc_peak::Active())
        GTEST_SKIP() << "the sanitizer's heap is not counted";
    const ScratchFolder folder;
    const std::vector<uint8_t> bomb = test::JpegClaiming(16384, 16384, 65536, "progressive");
    ASSERT_LE(bomb.size(), 70000u);
    const std::string path = folder.Put("bomb.jpg", std::string(bomb.begin(), bomb.end()));
    constexpr int64_t kSpare = int64_t { 64 } << 20;
    const CImportBudgetScope budget(ImportPictureBytes(16384, 16384, 32) + kSpare, true);
    struct Sink final : IJpegRowSink {
        void Row(int32_t, const uint32_t*, int32_t) override { }
    } sink;
    const struct {
        const char* road;
        std::function<bool()> read;
    } roads[] = {
        { "image",
            [&] {
                CImage32 image;
                return LoadJpegData(image, bomb.data(), bomb.size());
            } },
        { "tiles",
            [&] {
                CImageTile32 tiles;
                return LoadJpegTiles(tiles, bomb.data(), bomb.size(), nullptr);
            } },
        { "reduced",
            [&] {
                TReducedPicture picture;
                return LoadImageReduced(picture, path, ".jpg", 600, 0, 0);
            } },
        { "rows",
            [&] {
                int32_t w = 0, h = 0;
                return ReadJpegRows(bomb.data(), bomb.size(), 8, 0, 0, sink, w, h);
            } },
    };
    for (const auto& r : roads) {
        bool read = true;
        int64_t largest = 0;
        {
            const malloc_peak::Scope heap;
            read = r.read();
            largest = heap.Largest();
        }
        EXPECT_FALSE(read) << r.road;
        EXPECT_LE(largest, kSpare) << r.road;
    }
    // A whole progressive picture still reads on every road.
    const std::vector<uint8_t> whole = test::FileBytes(std::string(PW_TEST_DATA) + "/fileio/jpeg/progressive.jpg");
    CImage32 image;
    CImageTile32 tiles;
    EXPECT_TRUE(LoadJpegData(image, whole.data(), whole.size()));
    EXPECT_TRUE(LoadJpegTiles(tiles, whole.data(), whole.size(), nullptr));
    TReducedPicture picture;
    EXPECT_TRUE(LoadImageReduced(picture, std::string(PW_TEST_DATA) + "/fileio/jpeg/progressive.jpg", ".jpg", 8, 0, 0));
}

// Under the program's own budget (gigabytes), the same stream asks no
// block beyond what its 64 KB can code: a Huffman stream spends a bit at
// least on each block, whose coefficients take 128 bytes, so 64 MB.
TEST(ImageReducedBudget, ProgressiveJpegBombAsksNoMoreThanItsBytesCanCode)
{
    if (!malloc_peak::Active())
        GTEST_SKIP() << "the sanitizer's heap is not counted";
    const ScratchFolder folder;
    const std::vector<uint8_t> bomb = test::JpegClaiming(16384, 16384, 65536, "progressive");
    ASSERT_LE(bomb.size(), size_t { 65536 + 4096 });
    const std::string path = folder.Put("bomb.jpg", std::string(bomb.begin(), bomb.end()));
    const struct {
        const char* road;
        std::function<bool()> read;
    } roads[] = {
        // File > Open and a placed image both decode into tiles this way.
        { "tiles",
            [&] {
                CImageTile32 tiles;
                int32_t dpi = 0;
                return LoadImageTiles(tiles, path, ".jpg", dpi, nullptr);
            } },
        { "image",
            [&] {
                CImage32 image;
                return LoadJpegData(image, bomb.data(), bomb.size());
            } },
    };
    for (const auto& r : roads) {
        bool read = true;
        int64_t largest = 0;
        {
            const malloc_peak::Scope heap;
            read = r.read();
            largest = heap.Largest();
        }
        EXPECT_FALSE(read) << r.road;
        EXPECT_LE(largest, int64_t { 64 } << 20) << r.road;
    }
}

} // namespace
} // namespace kiln
