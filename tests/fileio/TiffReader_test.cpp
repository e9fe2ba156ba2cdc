#include "fileio/TiffReader.h"

#include "fileio/CByteSource.h"
#include "fileio/ImageReduced.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "platform/CPlatformState.h"
#include "util/AppMessageBox.h"

#include "support/AnsweringBoxes.h"
#include "support/ScratchFolder.h"
#include "support/TiffBuilder.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <zlib.h>

namespace kiln {
namespace {

using test::Bytes;
using test::kRational;
using test::kShort;
using test::Picture;
using test::Rational;
using test::TiffBuilder;

struct TRead {
    bool ok = false;
    int32_t dpi = 123;
    int32_t depth = -1;
    CImage32 image32;
    CImage8 image8;
    CImage1 image1;
    // Sizes no read gives, to show whether an image was touched.
    TRead()
    {
        image32.Resize(5, 7);
        image8.Resize(5, 7);
        image1.Resize(5, 7);
    }
};

void Read(TRead& r, const Bytes& file)
{
    r.ok = ReadTiffFileData(&r.image32, &r.image8, &r.image1, r.dpi, r.depth, file.data(), file.size(), nullptr);
}

TEST(TiffReader, OneBitRowsFollowThePhotometricInterpretation)
{
    // Width 10: rows of two bytes, the first pixel in the top bit.
    const Bytes pixels { 0x80, 0x40, 0x01, 0xFF };
    struct Case {
        uint16_t photometric;
        uint8_t first, tenth, row1eighth, row1ninth;
    };
    for (const Case& c : { Case { 0, 1, 1, 1, 1 }, Case { 1, 0, 0, 0, 0 } }) {
        TRead r;
        Read(r, Picture(10, 2, 1, 1, c.photometric, pixels).Build());
        ASSERT_TRUE(r.ok) << c.photometric;
        EXPECT_EQ(r.depth, 1);
        EXPECT_EQ(r.image1.width, 10);
        EXPECT_EQ(r.image1.GetPixel(0, 0), c.first) << c.photometric;
        EXPECT_EQ(r.image1.GetPixel(1, 0), 1 - c.first) << c.photometric;
        EXPECT_EQ(r.image1.GetPixel(9, 0), c.tenth) << c.photometric;
        EXPECT_EQ(r.image1.GetPixel(8, 0), 1 - c.tenth) << c.photometric;
        EXPECT_EQ(r.image1.GetPixel(7, 1), c.row1eighth) << c.photometric;
        EXPECT_EQ(r.image1.GetPixel(8, 1), c.row1ninth) << c.photometric;
        EXPECT_EQ(r.image1.GetPixel(0, 1), 1 - c.row1eighth) << c.photometric;
        // Padding bits past the width stay clear under both interpretations.
        EXPECT_EQ(r.image1.GetByte(8, 0) & 0xFC, 0) << c.photometric;
    }
}

TEST(TiffReader, GreyAndColourPixelsConvert)
{
    TRead r;
    Read(r, Picture(3, 1, 8, 1, 1, { 0, 0x30, 0xFF }).Build());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.depth, 8);
    EXPECT_EQ(r.image8.GetPixel(0, 0), 255);
    EXPECT_EQ(r.image8.GetPixel(1, 0), 0xCF);
    EXPECT_EQ(r.image8.GetPixel(2, 0), 0);
    Read(r, Picture(3, 1, 8, 1, 0, { 0, 0x30, 0xFF }).Build());
    EXPECT_EQ(r.image8.GetPixel(1, 0), 0x30);

    // Colour ignores the photometric value.
    Read(r, Picture(2, 1, 8, 3, 1, { 1, 2, 3, 0xA0, 0xB0, 0xC0 }).Build());
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.depth, 24);
    EXPECT_EQ(r.image32.GetPixel(0, 0), 0xFF010203u);
    EXPECT_EQ(r.image32.GetPixel(1, 0), 0xFFA0B0C0u);
}

TEST(TiffReader, ResolutionTakesTheLaterEntryInItsUnit)
{
    struct Case {
        const char* what;
        Bytes x, y;
        int unit;
        int32_t dpi;
    };
    const Case cases[] = {
        { "300 then 600", Rational(300, 1), Rational(600, 1), 2, 600 },
        { "7200/24", Rational(7200, 24), {}, 2, 300 },
        { "72/0", Rational(72, 0), {}, 2, 123 },
        // 118 pixels a centimetre are 299.72 a inch.
        { "centimetres", Rational(118, 1), Rational(118, 1), 3, 300 },
        { "inches stated", Rational(118, 1), {}, 2, 118 },
        { "none", {}, {}, 0, 123 },
    };
    for (const Case& c : cases) {
        TiffBuilder t = Picture(2, 1, 8, 1, 0, { 1, 2 });
        if (!c.x.empty())
            t.Data(282, kRational, 1, c.x);
        if (!c.y.empty())
            t.Data(283, kRational, 1, c.y);
        if (c.unit)
            t.Value(296, c.unit);
        TRead r;
        Read(r, t.Build());
        EXPECT_TRUE(r.ok) << c.what;
        EXPECT_EQ(r.dpi, c.dpi) << c.what;
    }
}

TEST(TiffReader, OtherSampleLayoutsReadAsColour)
{
    TiffBuilder rgba = Picture(2, 1, 8, 1, 2, { 10, 20, 30, 0x80, 40, 50, 60, 0xFF });
    for (auto& e : rgba.entries) {
        if (e.tag == 277)
            e.value = 4;
        if (e.tag == 258)
            e = { 258, kShort, 4, 0, { 8, 0, 8, 0, 8, 0, 8, 0 }, {} };
    }
    TiffBuilder straight = rgba;
    straight.Value(338, 2);
    // A palette of 4 bits: 16 entries of red, then green, then blue.
    Bytes map;
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 16; ++i)
            test::Put16(map, static_cast<uint32_t>(channel == 0 ? i * 0x1100 : channel == 1 ? 0x4000 : 0xFF00));
    TiffBuilder palette = Picture(2, 1, 4, 1, 3, { 0x3C }).Data(320, kShort, 48, map);
    struct Case {
        const char* what;
        TiffBuilder file;
        uint32_t first, second;
    };
    const Case cases[] = {
        // Without ExtraSamples a fourth sample is premultiplied alpha.
        { "RGBA, premultiplied", rgba, 0x8014283Cu, 0xFF28323Cu },
        { "RGBA, straight", straight, 0x800A141Eu, 0xFF28323Cu },
        // libtiff's colour reader takes the high byte of each sample.
        { "16-bit grey", Picture(2, 1, 16, 1, 1, { 1, 2, 3, 4 }), 0xFF020202u, 0xFF040404u },
        { "palette", palette, 0xFF3340FFu, 0xFFCC40FFu },
    };
    for (const Case& c : cases) {
        TRead r;
        TTiffReport report;
        r.ok = ReadTiffFileData(&r.image32, &r.image8, &r.image1, r.dpi, r.depth, c.file.Build().data(),
            c.file.Build().size(), nullptr, &report);
        ASSERT_TRUE(r.ok) << c.what;
        EXPECT_FALSE(report.damaged) << c.what;
        EXPECT_EQ(r.depth, 24) << c.what;
        ASSERT_EQ(r.image32.width, 2) << c.what;
        EXPECT_EQ(r.image32.GetPixel(0, 0), c.first) << c.what;
        EXPECT_EQ(r.image32.GetPixel(1, 0), c.second) << c.what;
    }
}

// The colour reader works in bands of rows: a tall palette picture comes
// out the right way up across the bands' edges, in both target kinds.
TEST(TiffReader, TallPalettePicturesReadAcrossBands)
{
    const int32_t height = 150;
    Bytes map;
    for (int channel = 0; channel < 3; ++channel)
        for (int i = 0; i < 256; ++i)
            test::Put16(map, static_cast<uint32_t>(channel == 0 ? i << 8 : channel == 1 ? (255 - i) << 8 : 0x1200));
    // One row a strip, so the bands (64 rows) cut through the strips.
    std::vector<Bytes> strips;
    for (int32_t y = 0; y < height; ++y)
        strips.push_back({ static_cast<uint8_t>(y), static_cast<uint8_t>(y + 1) });
    TiffBuilder t = Picture(2, height, 8, 1, 3, {}).Without(273).Without(279).Without(278);
    t.Value(278, 1, test::kLong).Data(320, kShort, 768, map).Strips(strips);
    const Bytes file = t.Build();
    TRead plain;
    Read(plain, file);
    CImageTile32 tiles;
    int32_t dpi = 600, depth = 0;
    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(ReadTiffImageData(&tiles, nullptr, nullptr, dpi, depth, file.data(), file.size(), nullptr));
    EXPECT_EQ(depth, 24);
    for (const int32_t y : { 0, 63, 64, 65, 128, 149 })
        for (const int32_t x : { 0, 1 }) {
            const uint32_t i = static_cast<uint32_t>(y + x) & 0xFF;
            const uint32_t expected = 0xFF000012u | i << 16 | (255 - i) << 8;
            EXPECT_EQ(plain.image32.GetPixel(x, y), expected) << x << "," << y;
            EXPECT_EQ(tiles.GetPixel(x, y), expected) << x << "," << y;
        }
}

TEST(TiffReader, RefusesWhatItDoesNotRead)
{
    auto withHead = [](Bytes head) {
        TiffBuilder t = Picture(2, 1, 8, 1, 0, { 1, 2 });
        t.head = std::move(head);
        return t.Build();
    };
    auto withValue = [](uint16_t tag, uint32_t value) {
        TiffBuilder t = Picture(2, 1, 8, 1, 0, { 1, 2 });
        for (auto& e : t.entries)
            if (e.tag == tag)
                e.value = value;
        return t.Build();
    };
    const Bytes whole = Picture(2, 2, 8, 1, 0, { 1, 2, 3, 4 }).Build();
    struct Case {
        const char* what;
        Bytes file;
        TTiffRefusal refusal;
    };
    const Case cases[] = {
        { "MM with a little-endian directory", withHead({ 'M', 'M', 0, 42, 0, 0, 0, 8 }), TTiffRefusal::kNotTiff },
        { "magic 43", withHead({ 'I', 'I', 43, 0, 8, 0, 0, 0 }), TTiffRefusal::kNotTiff },
        // libtiff itself refuses a directory of width 0.
        { "width 0", withValue(256, 0), TTiffRefusal::kNotTiff },
        { "width 32761", withValue(256, 32761), TTiffRefusal::kSize },
        { "height 40000", withValue(257, 40000), TTiffRefusal::kSize },
        { "more pixels than the file", withValue(256, 30000), TTiffRefusal::kTooLittleData },
        { "no bits per sample", Picture(2, 1, 1, 1, 0, { 0x80 }).Without(258).Build(), TTiffRefusal::kLayout },
        { "header only", Bytes(whole.begin(), whole.begin() + 8), TTiffRefusal::kNotTiff },
        { "empty", {}, TTiffRefusal::kNotTiff },
    };
    for (const Case& c : cases) {
        TRead r;
        TTiffReport report;
        r.ok = ReadTiffFileData(
            &r.image32, &r.image8, &r.image1, r.dpi, r.depth, c.file.data(), c.file.size(), nullptr, &report);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(report.refusal, c.refusal) << c.what;
        EXPECT_EQ(r.image8.width, 5) << c.what;
    }
    // A PackBits file stating 64 times more pixels than its bytes.
    {
        TiffBuilder t = Picture(30000, 2, 8, 1, 0, Bytes(100, 0x81)).Without(259);
        t.Value(259, 32773);
        const Bytes bytes = t.Build();
        TRead r;
        TTiffReport report;
        r.ok = ReadTiffFileData(
            &r.image32, &r.image8, &r.image1, r.dpi, r.depth, bytes.data(), bytes.size(), nullptr, &report);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(report.refusal, TTiffRefusal::kTooLittleData);
    }

    // A missing image for the depth found.
    int32_t dpi = 0, depth = 0;
    CImage32 image32;
    CImage1 image1;
    EXPECT_FALSE(ReadTiffFileData(&image32, nullptr, &image1, dpi, depth, whole.data(), whole.size(), nullptr));
    EXPECT_EQ(depth, 8);
}

// A size its data could code but above the import budget is refused before
// any image is sized, with the message naming the size; a smaller one at
// the same budget reads.
TEST(TiffReader, AboveTheImportBudgetIsRefusedBeforeSizing)
{
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    const CImportBudgetScope budget(int64_t { 16 } << 20, false);
    struct Case {
        int32_t width, height;
        bool ok;
    } const cases[] = { { 6000, 3000, false }, { 3000, 2000, true } };
    for (const Case& c : cases) {
        // Packed bits: 64 pixels from two bytes, so the data can code it.
        Bytes rows;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; x += 64) {
                const int32_t run = std::min(64, c.width - x);
                rows.push_back(static_cast<uint8_t>(257 - run));
                rows.push_back(0x5a);
            }
        TiffBuilder t = Picture(c.width, c.height, 8, 1, 0, rows).Without(259);
        t.Value(259, 32773);
        const Bytes bytes = t.Build();
        TRead r;
        TTiffReport report;
        r.ok = ReadTiffFileData(
            &r.image32, &r.image8, &r.image1, r.dpi, r.depth, bytes.data(), bytes.size(), nullptr, &report);
        EXPECT_EQ(r.ok, c.ok) << c.width;
        EXPECT_EQ(report.refusal, c.ok ? TTiffRefusal::kNone : TTiffRefusal::kBudget) << c.width;
        EXPECT_EQ(r.image8.width, c.ok ? c.width : 5) << c.width;
    }
    SetMessageBoxBackend(nullptr);
    EXPECT_EQ(boxes.asked, std::vector<std::string>(1, "图像为 6000 x 3000：需要 18 MB 内存，超出导入上限 16 MB。"));
}

TEST(TiffReader, StripsAreReadThroughTheirTablesAndShortOnesStayEmpty)
{
    TiffBuilder t = Picture(2, 3, 8, 1, 0, {});
    std::erase_if(t.entries, [](const TiffBuilder::Entry& e) { return e.tag == 273 || e.tag == 279; });
    for (auto& e : t.entries)
        if (e.tag == 278)
            e.value = 1;
    t.Strips({ { 1, 2 }, { 3, 4 }, { 5, 6 } });
    TRead r;
    Read(r, t.Build(true));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.image8.GetPixel(0, 0), 1);
    EXPECT_EQ(r.image8.GetPixel(1, 1), 4);
    EXPECT_EQ(r.image8.GetPixel(0, 2), 5);

    // The last strip's byte count runs past the end of the file: its row is
    // left empty, even over an image of the same size that held pixels.
    Bytes cut = t.Build();
    const size_t table = cut.size() - 12;
    cut[table + 8] = 0xF0;
    cut.resize(cut.size() + 8, 9);
    r.image8.SetPixel(1, 2, 77);
    Read(r, cut);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.image8.GetPixel(1, 1), 4);
    EXPECT_EQ(r.image8.GetPixel(1, 2), 0);

    // The last strip starts at the file's last byte: cut short, its row
    // stays empty, the others read.
    Bytes shortStrip = t.Build();
    const uint32_t last = static_cast<uint32_t>(shortStrip.size() - 1);
    for (int i = 0; i < 4; ++i)
        shortStrip[shortStrip.size() - 16 + i] = static_cast<uint8_t>(last >> (8 * i));
    r.image8.SetPixel(1, 2, 77);
    Read(r, shortStrip);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.image8.GetPixel(1, 1), 4);
    EXPECT_EQ(r.image8.GetPixel(0, 2), 0);
    EXPECT_EQ(r.image8.GetPixel(1, 2), 0);
}

TEST(TiffReader, TiledAndPlainReadersAgreeAndReadFiles)
{
    test::ScratchFolder folder;
    const Bytes colour = Picture(3, 2, 8, 3, 2, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 })
                             .Data(282, kRational, 1, Rational(300, 1))
                             .Build();
    const Bytes bits = Picture(130, 1, 1, 1, 0, Bytes(17, 0x5A)).Build();
    for (const Bytes& file : { colour, bits }) {
        const std::string path = folder.Put("a.tif", std::string(file.begin(), file.end()));
        TRead plain;
        plain.ok = ReadTiffFile(&plain.image32, &plain.image8, &plain.image1, plain.dpi, plain.depth, path, nullptr);
        CImageTile32 tile32;
        CImageTile8 tile8;
        CImageTile1 tile1;
        int32_t dpi = 600, depth = -1;
        ASSERT_TRUE(plain.ok);
        ASSERT_TRUE(ReadTiffImage(&tile32, &tile8, &tile1, dpi, depth, path, nullptr));
        EXPECT_EQ(depth, plain.depth);
        EXPECT_EQ(dpi, file == colour ? 300 : 600);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 130; ++x) {
                if (depth == 24)
                    EXPECT_EQ(tile32.GetPixel(x, y), plain.image32.GetPixel(x, y)) << x << "," << y;
                else
                    EXPECT_EQ(tile1.GetPixel(x, y), plain.image1.GetPixel(x, y)) << x << "," << y;
            }
    }
    int32_t dpi = 0, depth = 0;
    CImageTile8 tile8;
    EXPECT_FALSE(ReadTiffImage(nullptr, &tile8, nullptr, dpi, depth, folder / "missing.tif", nullptr));
}

// Files whose strips cannot all be read give what could be read and say
// the rest is missing, however the strips are out of reach.
TEST(TiffReader, UnreadableStripsAreReportedAsDamage)
{
    const struct {
        const char* name;
        uint8_t topLeft; // ink; the bottom row is always empty
    } cases[] = {
        { "foreign_damaged_strip.tif", 255 },
        { "foreign_damaged_count.tif", 255 },
        { "foreign_strip_offset_huge.tif", 0 },
    };
    for (const auto& c : cases) {
        const std::string path = std::string(PW_TEST_DATA) + "/fileio/tiff/" + c.name;
        CImageTile32 image32;
        CImageTile8 image8;
        CImageTile1 image1;
        int32_t dpi = 600, depth = 0;
        TTiffReport report;
        ASSERT_TRUE(ReadTiffImage(&image32, &image8, &image1, dpi, depth, path, nullptr, &report)) << c.name;
        EXPECT_EQ(depth, 8) << c.name;
        EXPECT_TRUE(report.damaged) << c.name;
        EXPECT_EQ(image8.GetPixel(0, 0), c.topLeft) << c.name;
        EXPECT_EQ(image8.GetPixel(1, 1), 0) << c.name;
    }
    // Strip tables of 2^30 entries past the end of the file leave libtiff
    // no directory to read: refused, nothing opens.
    {
        const std::string far = std::string(PW_TEST_DATA) + "/fileio/tiff/foreign_strips_2pow30_far.tif";
        CImageTile8 image8;
        int32_t dpi = 600, depth = 0;
        TTiffReport report;
        EXPECT_FALSE(ReadTiffImage(nullptr, &image8, nullptr, dpi, depth, far, nullptr, &report));
        EXPECT_EQ(report.refusal, TTiffRefusal::kNotTiff);
    }
    // Whole files report no damage, one that claims 2^30 strips in tables
    // whose first entries are the two it needs among them.
    for (const char* name : { "foreign_grey_packbits.tif", "foreign_strips_2pow30.tif" }) {
        const std::string whole = std::string(PW_TEST_DATA) + "/fileio/tiff/" + name;
        CImageTile8 image8;
        int32_t dpi = 600, depth = 0;
        TTiffReport report;
        ASSERT_TRUE(ReadTiffImage(nullptr, &image8, nullptr, dpi, depth, whole, nullptr, &report)) << name;
        EXPECT_FALSE(report.damaged) << name;
        EXPECT_EQ(image8.GetPixel(1, 1), 55) << name;
    }
}

// A 100 x 400 RGB picture in strips of 8 rows or tiles of 16 x 16, raw or
// deflated, its blocks after every table, so a cut in the pixels leaves the
// directory whole. The samples are noise, so deflate keeps the blocks near
// their size: most of them lie pages past a cut after the first block, and
// past what the reader's buffer holds ahead.
struct TShrinkingTiff {
    static constexpr int32_t kWidth = 100, kHeight = 400;
    Bytes file;
    int64_t cut = 0; // the end of the first row of blocks

    static uint8_t Sample(int32_t x, int32_t y, int32_t c)
    {
        uint32_t v = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(c) * 83492791u;
        v ^= v >> 13;
        v *= 0x5BD1E995u;
        return static_cast<uint8_t>(v ^ v >> 15);
    }
    static uint32_t Pixel(int32_t x, int32_t y)
    {
        return 0xFF000000u | uint32_t { Sample(x, y, 0) } << 16 | uint32_t { Sample(x, y, 1) } << 8 | Sample(x, y, 2);
    }
    static Bytes Block(int32_t x0, int32_t y0, int32_t w, int32_t h, bool deflate)
    {
        Bytes raw;
        for (int32_t y = y0; y < y0 + h; ++y)
            for (int32_t x = x0; x < x0 + w; ++x)
                for (int32_t c = 0; c < 3; ++c)
                    raw.push_back(x < kWidth && y < kHeight ? Sample(x, y, c) : 0);
        if (!deflate)
            return raw;
        uLongf size = compressBound(raw.size());
        Bytes packed(size);
        EXPECT_EQ(compress2(packed.data(), &size, raw.data(), raw.size(), 6), Z_OK);
        packed.resize(size);
        return packed;
    }

    TShrinkingTiff(bool tiled, bool deflate)
    {
        TiffBuilder t;
        t.blocksLast = true;
        t.Value(256, kWidth, test::kLong).Value(257, kHeight, test::kLong);
        t.Data(258, kShort, 3, { 8, 0, 8, 0, 8, 0 }).Value(259, deflate ? 8 : 1).Value(262, 2).Value(277, 3);
        std::vector<Bytes> blocks;
        if (tiled) {
            t.Value(322, 16).Value(323, 16);
            for (int32_t y = 0; y < kHeight; y += 16)
                for (int32_t x = 0; x < kWidth; x += 16)
                    blocks.push_back(Block(x, y, 16, 16, deflate));
        } else {
            t.Value(278, 8, test::kLong);
            for (int32_t y = 0; y < kHeight; y += 8)
                blocks.push_back(Block(0, y, kWidth, std::min(8, kHeight - y), deflate));
        }
        // The whole first row of blocks stays: a file cut there before it
        // is read still holds the pixels its rows need.
        int64_t pixels = 0;
        const size_t across = tiled ? (kWidth + 15) / 16 : 1;
        for (size_t i = 0; i < blocks.size(); ++i) {
            pixels += static_cast<int64_t>(blocks[i].size());
            cut += i < across ? static_cast<int64_t>(blocks[i].size()) : 0;
        }
        tiled ? t.Tiles(std::move(blocks)) : t.Strips(std::move(blocks));
        file = t.Build();
        cut += static_cast<int64_t>(file.size()) - pixels;
    }
};

// Cuts the file at the first progress report, which comes once the first
// rows were read, as another program writing the file again would.
struct TCutOnReport {
    static inline std::string path;
    static inline int64_t at = -1;
    static inline uint32_t ticks = 0;

    static bool Report(TProgressInfo)
    {
        if (at >= 0)
            std::filesystem::resize_file(path, static_cast<uintmax_t>(at));
        at = -1;
        return true;
    }
    // Every report is due.
    static uint32_t Tick() { return ticks += 1000; }
};

// What a road read: whether it succeeded, its report, and one pixel of the
// picture (the full-size picture's, or the reduced read's corner).
struct TRoadRead {
    bool ok = false;
    TTiffReport report;
    uint32_t probe = 0;
    int32_t width = 9; // the reduced picture's, as a failed read leaves it
};

// A TIFF that another program cuts after the read opened it (a renderer or
// a sync tool writing it again, which cuts it first) fails the read as too
// little data on every road, and never ends the process, where reading it
// through a mapping of the file did; the same cut before the read opens
// what the file holds as damaged. Strips and tiles, raw and deflated. Each
// file reads whole when left alone.
TEST(TiffReader, AFileShortenedAfterItWasOpenedFailsTheRead)
{
    Platform().ticks = &TCutOnReport::Tick;
    const test::ScratchFolder folder;
    const std::string path = folder / "shrinking.tif";
    // cut: where to cut the file after the read opened it, or -1.
    using Road = TRoadRead (*)(const std::string& path, int64_t cut);
    const struct {
        const char* name;
        Road read;
        int32_t x, y; // the probe
    } roads[] = {
        { "page",
            [](const std::string& file, int64_t cut) {
                TRoadRead r;
                CImageTile32 image32;
                CImageTile8 image8;
                CImageTile1 image1;
                int32_t dpi = 0, depth = 0;
                TCutOnReport::path = file;
                TCutOnReport::at = cut;
                r.ok = ReadTiffImage(&image32, &image8, &image1, dpi, depth, file, &TCutOnReport::Report, &r.report);
                EXPECT_EQ(TCutOnReport::at, -1);
                r.probe = depth == 24 ? image32.GetPixel(93, 347) : 0;
                return r;
            },
            93, 347 },
        { "placed image",
            [](const std::string& file, int64_t cut) {
                TRoadRead r;
                CImageTile32 image;
                int32_t dpi = 0;
                TCutOnReport::path = file;
                TCutOnReport::at = cut;
                r.ok = ReadTiffColour(image, dpi, file, &TCutOnReport::Report, &r.report);
                EXPECT_EQ(TCutOnReport::at, -1);
                r.probe = image.Width() == TShrinkingTiff::kWidth ? image.GetPixel(93, 347) : 0;
                return r;
            },
            93, 347 },
        { "preview",
            [](const std::string& file, int64_t cut) {
                TRoadRead r;
                TReducedPicture picture;
                picture.width = 9;
                CByteSource source;
                EXPECT_TRUE(source.OpenFile(file));
                if (cut >= 0)
                    std::filesystem::resize_file(file, static_cast<uintmax_t>(cut));
                r.ok = ReadTiffReducedFrom(picture, source, 12, 5, 3, &r.report);
                r.width = picture.width;
                r.probe = picture.corner.width == 5 ? picture.corner.GetPixel(4, 2) : 0;
                return r;
            },
            4, 2 },
    };
    for (const bool tiled : { false, true })
        for (const bool deflate : { false, true }) {
            const TShrinkingTiff tiff(tiled, deflate);
            for (const auto& road : roads) {
                SCOPED_TRACE(
                    std::string(road.name) + (tiled ? ", tiles" : ", strips") + (deflate ? ", deflate" : ", raw"));
                const auto put = [&] { folder.Put("shrinking.tif", std::string(tiff.file.begin(), tiff.file.end())); };
                put();
                const TRoadRead whole = road.read(path, -1);
                EXPECT_TRUE(whole.ok);
                EXPECT_FALSE(whole.report.damaged);
                EXPECT_EQ(whole.probe, TShrinkingTiff::Pixel(road.x, road.y));

                std::filesystem::resize_file(path, static_cast<uintmax_t>(tiff.cut));
                const TRoadRead shortAllAlong = road.read(path, -1);
                EXPECT_TRUE(shortAllAlong.ok);
                EXPECT_TRUE(shortAllAlong.report.damaged);

                put();
                const TRoadRead cut = road.read(path, tiff.cut);
                EXPECT_FALSE(cut.ok);
                EXPECT_EQ(cut.report.refusal, TTiffRefusal::kTooLittleData);
                EXPECT_FALSE(cut.report.damaged);
                EXPECT_EQ(cut.width, 9);
            }
        }
}

} // namespace
} // namespace kiln
