// The pattern library on disk: group folders with their cache pictures,
// tone sets, and loading a pattern as colour or in its own depth.
#include "app/panels/brushes/PatternLibrary.h"

#include "fileio/BmpFile.h"
#include "fileio/ImageWriters.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"

#include "app/GreyPsdFile.h"
#include "fileio/BmpFixture.h"
#include "support/ScratchFolder.h"
#include "support/ToneFileWriter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>

namespace kiln {
namespace {

using test::BmpFixture;
using test::ScratchFolder;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

std::string Data(const std::string& name)
{
    return std::string(PW_TEST_DATA) + "/patterns/" + name;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PNG pattern, w x h: the left half one colour, the right half another.
void PutPng(const std::string& path, int32_t w, int32_t h, uint32_t left, uint32_t right)
{
    CImageTile32 image;
    image.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image.SetPixel(x, y, x < w / 2 ? left : right);
    ASSERT_TRUE(WritePngImage(path, image, 72, nullptr));
}

CImage32 ReadCache(const std::string& path)
{
    CImageTile32 tiles;
    int32_t dpi = 0;
    EXPECT_TRUE(ReadBmp24(&tiles, path, dpi, nullptr)) << path;
    CImage32 image;
    image.Resize(tiles.Width(), tiles.Height());
    for (int32_t y = 0; y < tiles.Height(); ++y)
        for (int32_t x = 0; x < tiles.Width(); ++x)
            image.SetPixel(x, y, tiles.GetPixel(x, y));
    return image;
}

class PatternGroupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        group = folder.Path() + "pattern/--/";
        std::filesystem::create_directories(group + "thumb");
        std::filesystem::create_directories(group + "loop");
    }
    ScratchFolder folder;
    std::string group;
};

TEST_F(PatternGroupTest, FirstOpeningWritesBothCachePicturesOfEachPattern)
{
    PutPng(group + "dots.png", 20, 10, kRed, kBlue);
    PutPng(group + "dots.jpg.png", 100, 100, kBlue, kRed);
    const std::vector<CTextureInfo> entries = LoadPatternGroupFiles(group);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fileName, "dots.jpg.png");
    EXPECT_EQ(entries[1].fileName, "dots.png");
    EXPECT_EQ(entries[1].filePath, group + "dots.png");
    EXPECT_EQ(std::filesystem::file_size(group + "thumb/dots_png.bmp"), 7654u);
    EXPECT_EQ(std::filesystem::file_size(group + "loop/dots_png.bmp"), 98358u);
    EXPECT_TRUE(std::filesystem::exists(group + "thumb/dots.jpg_png.bmp"));

    // 20 x 10 fits the box as 50 x 25 at (0, 13), framed half black over the
    // checkerboard; the file and the entry hold the same picture.
    const CImage32& thumb = entries[1].thumbImage;
    ASSERT_EQ(thumb.width, 50);
    EXPECT_EQ(thumb.GetPixel(10, 25), kRed);
    EXPECT_EQ(thumb.GetPixel(40, 25), kBlue);
    EXPECT_EQ(thumb.GetPixel(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(thumb.GetPixel(6, 2), 0xFFE8E8E8u);
    EXPECT_NE(thumb.GetPixel(10, 13), kRed) << "the frame's top row";
    EXPECT_EQ(thumb.GetPixel(10, 14), kRed);
    EXPECT_NE(thumb.GetPixel(10, 37), kRed) << "the frame's bottom row";
    EXPECT_EQ(ReadCache(group + "thumb/dots_png.bmp").GetPixel(40, 25), kBlue);
    // A 100 x 100 pattern fills the box from (0, 0).
    EXPECT_EQ(entries[0].thumbImage.GetPixel(1, 1), kBlue);
    EXPECT_EQ(entries[0].thumbImage.GetPixel(48, 48), kRed);

    // The loop repeats the pattern from the top-left corner.
    const CImage32& loop = entries[1].loopImage;
    ASSERT_EQ(loop.width, 256);
    ASSERT_EQ(loop.height, 128);
    for (int32_t x : { 0, 9, 10, 19, 20, 29, 30, 255 })
        EXPECT_EQ(loop.GetPixel(x, 127), x % 20 < 10 ? kRed : kBlue) << x;
    EXPECT_EQ(entries[1].loopIcon.width, 25);
}

// Smooth colour across, smooth green down, blue in 64-pixel squares, and
// alpha fading down where the format keeps it.
uint32_t LargePixel(int32_t x, int32_t y, int32_t w, int32_t h, bool alpha)
{
    const uint32_t r = uint32_t(x * 255 / (w - 1)), g = uint32_t(y * 255 / (h - 1));
    const uint32_t b = (x / 64 + y / 64) % 2 ? 200u : 40u;
    const uint32_t a = alpha ? 255u - uint32_t(y * 90 / (h - 1)) : 255u;
    return a << 24 | r << 16 | g << 8 | b;
}

// Patterns far larger than their thumbnail are read reduced (PNG row by
// row, JPEG scaled by the library), never whole: they list under a budget
// that would refuse the whole picture. Their thumbnail matches
// the one made from the whole picture within a few levels where it is smooth
// and a sixteenth of the contrast at sharp edges, and their loop,
// made from the corner read at full size, matches it exactly. Odd sides
// leave partial blocks; a narrow pattern repeats across the loop.
TEST_F(PatternGroupTest, LargePatternsGiveTheThumbnailAndLoopOfTheWholePicture)
{
    const struct {
        const char* name;
        int32_t width, height;
        // Where a thumbnail pixel's edge cuts a block of the reduced copy,
        // up to a sixteenth of the contrast there (160 between squares).
        int32_t tolerance;
        bool readReduced; // BMP is decoded whole, then reduced
    } cases[] = {
        { "wide.png", 2003, 1201, 10, true },
        { "tall.png", 100, 3001, 10, true },
        { "photo.jpg", 2003, 1201, 10, true },
        { "flat.bmp", 1203, 801, 10, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = group + c.name;
        const std::string extension = std::string(c.name).substr(std::string(c.name).find('.'));
        CImageTile32 tiles;
        tiles.Resize(c.width, c.height);
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                tiles.SetPixel(x, y, LargePixel(x, y, c.width, c.height, extension == ".png"));
        if (extension == ".png")
            ASSERT_TRUE(WritePngImage(path, tiles, 72, nullptr));
        else if (extension == ".jpg")
            ASSERT_TRUE(WriteJpegImage(path, tiles, 95, 72, nullptr));
        else
            ASSERT_TRUE(WriteBmpImage(path, tiles, 72, nullptr));

        // What the whole picture gives, made into files of their own.
        CImage32 whole;
        ASSERT_TRUE(LoadPatternImage(whole, path));
        TReducedPicture full;
        ASSERT_TRUE(ReducePicture(whole, 1 << 30, 256, 128, full));
        ASSERT_EQ(full.factor, 1);
        CImage32 made;
        MakePatternThumb(full, made, folder.Path() + "thumb.bmp");
        MakePatternLoop(full, made, folder.Path() + "loop.bmp");
        const CImage32 thumb = ReadCache(folder.Path() + "thumb.bmp");
        const CImage32 loop = ReadCache(folder.Path() + "loop.bmp");

        // A budget below every whole picture here (the smallest takes 1.2 MB).
        std::optional<CImportBudgetScope> budget;
        if (c.readReduced)
            budget.emplace(int64_t { 1 } << 20, true);
        TReducedPicture reduced;
        ASSERT_TRUE(LoadPatternPictures(reduced, path));
        EXPECT_EQ(reduced.width, c.width);
        EXPECT_EQ(reduced.height, c.height);
        const std::vector<CTextureInfo> entries = LoadPatternGroupFiles(group);
        budget.reset();
        const auto entry
            = std::find_if(entries.begin(), entries.end(), [&](const CTextureInfo& e) { return e.fileName == c.name; });
        ASSERT_NE(entry, entries.end());
        ASSERT_EQ(entry->thumbImage.width, 50);
        int32_t worst = 0;
        for (int32_t y = 0; y < 50; ++y)
            for (int32_t x = 0; x < 50; ++x)
                for (int shift = 0; shift < 24; shift += 8)
                    worst = std::max(worst,
                        std::abs(int32_t(entry->thumbImage.GetPixel(x, y) >> shift & 0xFF)
                            - int32_t(thumb.GetPixel(x, y) >> shift & 0xFF)));
        EXPECT_LE(worst, c.tolerance);
        ASSERT_EQ(entry->loopImage.width, 256);
        int32_t differing = 0;
        for (int32_t y = 0; y < 128; ++y)
            for (int32_t x = 0; x < 256; ++x)
                differing += entry->loopImage.GetPixel(x, y) != loop.GetPixel(x, y);
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(PatternGroupTest, LaterOpeningsReadTheCachesAndRebuildOnlyBrokenOnes)
{
    PutPng(group + "dots.png", 20, 10, kRed, kRed);
    LoadPatternGroupFiles(group);
    // The pattern changes on disk; its pictures come from the cache.
    PutPng(group + "dots.png", 20, 10, kBlue, kBlue);
    EXPECT_EQ(LoadPatternGroupFiles(group)[0].thumbImage.GetPixel(25, 25), kRed);

    // A cut thumb file is made again, from the pattern as it is now.
    const std::string thumbPath = group + "thumb/dots_png.bmp";
    const std::string whole = ReadAll(thumbPath);
    std::ofstream(thumbPath, std::ios::binary | std::ios::trunc) << whole.substr(0, 100);
    const std::vector<CTextureInfo> again = LoadPatternGroupFiles(group);
    EXPECT_EQ(again[0].thumbImage.GetPixel(25, 25), kBlue);
    EXPECT_EQ(std::filesystem::file_size(thumbPath), 7654u);
    EXPECT_EQ(again[0].loopImage.GetPixel(5, 5), kRed) << "the whole loop file stays";
}

TEST_F(PatternGroupTest, WhatGroupsAndToneSetsList)
{
    std::filesystem::copy_file(Data("ds2/tone.ds2"), group + "tone.ds2");
    std::filesystem::copy_file(Data("ds2/tone.ds2"), group + "Caps.DS2");
    std::filesystem::copy_file(Data("ds3/tone.ds3"), group + "t.ds3");
    folder.Put("pattern/--/broken.png", "not a picture");
    const std::vector<CTextureInfo> entries = LoadPatternGroupFiles(group);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].fileName, "Caps.DS2");
    EXPECT_EQ(entries[1].fileName, "broken.png");
    EXPECT_EQ(entries[2].fileName, "tone.ds2");
    // Both tones get pictures from their 600-dpi bitmap (9 x 3: black on
    // white); only the lower-case one gets its grey sample and name.
    for (const CTextureInfo* e : { &entries[0], &entries[2] }) {
        EXPECT_EQ(e->thumbImage.width, 50) << e->fileName;
        EXPECT_EQ(e->loopImage.width, 256) << e->fileName;
    }
    EXPECT_EQ(entries[0].toneImage.width, 1);
    EXPECT_TRUE(entries[0].toneName.empty());
    EXPECT_EQ(entries[2].toneImage.width, 4);
    EXPECT_EQ(entries[2].toneName, "tone");
    // A file no reader takes keeps default pictures and gets no cache.
    EXPECT_EQ(entries[1].thumbImage.width, 1);
    EXPECT_FALSE(std::filesystem::exists(group + "thumb/broken_png.bmp"));

    const std::string tones = folder.Path() + "tone/Screen/";
    std::filesystem::create_directories(tones);
    std::filesystem::copy_file(Data("ds3/tone.ds3"), tones + "a.ds3");
    std::filesystem::copy_file(Data("ds3/tone.ds3"), tones + "B.DS3");
    PutPng(tones + "c.png", 4, 4, kRed, kRed);
    // A thumbnail wider than high, white inside its frame.
    const tone_writer::Bytes wide
        = tone_writer::Ds3File({ tone_writer::Ds3Image(3, 7, 3, 4, tone_writer::Bytes(21, 0)) });
    folder.Put("tone/Screen/d.ds3", std::string(wide.begin(), wide.end()));
    const std::vector<CTextureInfo> set = LoadToneSetFiles(tones);
    ASSERT_EQ(set.size(), 3u);
    EXPECT_EQ(set[0].fileName, "B.DS3");
    EXPECT_EQ(set[0].thumbImage.width, 1);
    EXPECT_EQ(set[1].fileName, "a.ds3");
    // Layer 3 (5 x 5) framed, layer 4 (6 x 2), layer 2 (3 x 3).
    EXPECT_EQ(set[1].thumbImage.width, 5);
    EXPECT_NE(set[1].thumbImage.GetPixel(0, 0), set[1].thumbImage.GetPixel(2, 2));
    EXPECT_EQ(set[1].loopImage.width, 6);
    EXPECT_EQ(set[1].toneImage.width, 3);
    // Its frame runs along its own right and bottom edges.
    const CImage32& framed = set[2].thumbImage;
    ASSERT_EQ(framed.width, 7);
    ASSERT_EQ(framed.height, 3);
    EXPECT_EQ(framed.GetPixel(3, 1), 0xFFFFFFFFu) << "inside";
    EXPECT_NE(framed.GetPixel(6, 1), 0xFFFFFFFFu) << "the right edge";
    EXPECT_NE(framed.GetPixel(3, 2), 0xFFFFFFFFu) << "the bottom edge";
    EXPECT_FALSE(std::filesystem::exists(tones + "thumb"));
}

// A tone of 16384 x 16384 in 48 KB would take 1 GB as the colour picture
// the caches are made from: the list gives it its entry without pictures
// and writes no cache for it, its neighbours keep theirs, and the tone
// still pastes in its own depth, 1 bit a pixel.
TEST_F(PatternGroupTest, APatternTooLargeForTheListsCostsOnlyItsOwnPictures)
{
    using namespace tone_writer;
    const int32_t side = 16384;
    const Bytes big = Ds2File("big", 0, { Ds2Bitmap(600, side, side, Bytes(size_t { side / 8 } * side, 0)) });
    const std::string bigPath = folder.Put("pattern/--/big.ds2", std::string(big.begin(), big.end()));
    ASSERT_LT(std::filesystem::file_size(bigPath), 2u << 20);
    std::filesystem::copy_file(Data("ds2/tone.ds2"), group + "tone.ds2");
    const std::vector<CTextureInfo> entries = LoadPatternGroupFiles(group);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].fileName, "big.ds2");
    EXPECT_EQ(entries[0].thumbImage.width, 1);
    EXPECT_EQ(entries[0].loopImage.width, 1);
    EXPECT_FALSE(std::filesystem::exists(group + "thumb/big_ds2.bmp"));
    EXPECT_FALSE(std::filesystem::exists(group + "loop/big_ds2.bmp"));
    EXPECT_EQ(entries[1].thumbImage.width, 50);
    EXPECT_EQ(entries[1].loopImage.width, 256);

    CImage1 bits;
    CImage8 values;
    EXPECT_EQ(LoadPatternNative(bigPath, bits, values, 600), 1);
    EXPECT_EQ(bits.width, side);
    EXPECT_EQ(bits.height, side);
}

// The list judges a grey PSD at the colour picture it decodes, four bytes
// a pixel: one whose picture exceeds the list's budget (here held at
// 1 MB) is passed over before its planes are read, while a smaller pattern
// beside it gets its pictures. The PSD's own depth, a byte a pixel, would
// fit.
TEST_F(PatternGroupTest, AGreyPsdAboveTheListsBudgetAsColourGetsNoPictures)
{
    const CImportBudgetScope budget(int64_t { 1 } << 20, true);
    test::PutGreyPsd(group + "grey.psd", 600, 500, 0x40);
    PutPng(group + "small.png", 300, 200, kRed, kBlue);
    ASSERT_LT(ImportPictureBytes(600, 500, 8), int64_t { 1 } << 20);
    const std::vector<CTextureInfo> entries = LoadPatternGroupFiles(group);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(group + "thumb/grey_psd.bmp"));
    EXPECT_FALSE(std::filesystem::exists(group + "loop/grey_psd.bmp"));
    EXPECT_TRUE(std::filesystem::exists(group + "thumb/small_png.bmp"));
    EXPECT_TRUE(std::filesystem::exists(group + "loop/small_png.bmp"));
}

TEST(PatternLibrary, NativeDepthByFileKind)
{
    const ScratchFolder folder;
    BmpFixture one;
    one.bits = 1;
    one.width = 9;
    one.height = 2;
    one.palette = { 0xFFFFFF, 0x000000 };
    one.rows = { { 0x80, 0x00 }, { 0x00, 0x80 } };
    BmpFixture grey;
    grey.bits = 8;
    grey.width = 3;
    grey.height = 1;
    grey.colorsUsed = 2;
    grey.palette = { 0x000000, 0x808080 };
    grey.rows = { { 0, 1, 0 } };
    BmpFixture colour = grey;
    colour.palette = { 0x000000, 0x102030 };
    using namespace tone_writer;
    const Bytes valuesOnly = Ds3File({ Ds3Image(1, 3, 2, 2, Bytes(6, 77)) });
    const struct {
        std::string path;
        int32_t depth;
        int32_t width;
    } cases[] = {
        { folder.Put("one.bmp", one.Build()), 1, 9 },
        { folder.Put("grey.bmp", grey.Build()), 8, 3 },
        { folder.Put("colour.bmp", colour.Build()), 32, 0 },
        { Data("ds2/tone.ds2"), 1, 9 },
        { folder.Put("empty.ds2", "DS2 0100"), 32, 0 },
        { Data("ds2/grey4.ds2"), 32, 0 },
        { Data("ds3/bits.ds3"), 1, 140 },
        { folder.Put("values.ds3", std::string(valuesOnly.begin(), valuesOnly.end())), 8, 3 },
        { folder.Put("p.png", "whatever"), 32, 0 },
    };
    for (const auto& c : cases) {
        CImage1 bits;
        CImage8 values;
        EXPECT_EQ(LoadPatternNative(c.path, bits, values, 600), c.depth) << c.path;
        if (c.depth == 1) {
            EXPECT_EQ(bits.width, c.width) << c.path;
        } else if (c.depth == 8) {
            EXPECT_EQ(values.width, c.width) << c.path;
        }
    }
}

TEST(PatternLibrary, ColourLoadFallsBackToTheToneBitmap)
{
    CImage32 image;
    // Named like a picture, yet a tone: its 600-dpi bitmap as black on white.
    const ScratchFolder folder;
    const std::string path = folder.Put("tone.bmp", ReadAll(Data("ds2/tone.ds2")));
    ASSERT_TRUE(LoadPatternImage(image, path));
    ASSERT_EQ(image.width, 9);
    ASSERT_EQ(image.height, 3);
    CImage1 bits;
    CImage8 unused;
    ASSERT_EQ(LoadPatternNative(Data("ds2/tone.ds2"), bits, unused, 600), 1);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(image.GetPixel(x, y), bits.GetPixel(x, y) ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
    // Neither picture nor tone: false, the image as it was.
    EXPECT_FALSE(LoadPatternImage(image, folder.Put("x.png", "junk")));
    EXPECT_EQ(image.width, 9);
}

// A grey PSD pastes as ink amounts, at its own size, like a grey bitmap.
TEST_F(PatternGroupTest, AGreyPsdPastesAsInkAmounts)
{
    const std::string path = group + "grey.psd";
    test::PutGreyPsd(path, 30, 20, 0x40);
    CImage1 bits;
    CImage8 values;
    EXPECT_EQ(LoadPatternNative(path, bits, values, 600), 8);
    EXPECT_EQ(values.width, 30);
    EXPECT_EQ(values.height, 20);
}

} // namespace
} // namespace kiln
