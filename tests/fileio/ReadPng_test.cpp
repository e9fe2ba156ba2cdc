/*
 * Checks PNG reading end to end: fixtures are written to a scratch folder, opened with
 * CPngDecoder, and the pixels from ReadPngImage32 or ReadPngGrey8 are compared with values worked
 * out by hand or by formula. A decoder gives its rows once, so tests open a fresh one for each
 * read that should succeed. Files that must be refused are made by changing, cutting or padding
 * the bytes of a good one, and the header's CRC is worked out again when a changed size has to be
 * believed. The last test also swaps the process-wide message box and tick source, and puts both
 * back when done.
 */
#include "fileio/ReadPng.h"

#include "fileio/CPngDecoder.h"
#include "image/AllocationLimit.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "support/AnsweringBoxes.h"

#include "fileio/PngFixture.h"
#include "support/ScratchFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <zlib.h>

namespace kiln {
namespace {

using test::PngFixture;
using test::ScratchFolder;

std::string Bytes(const std::string& path)
{
    // Binary mode keeps line-end conversion from changing bytes, since callers patch the result at
    // fixed offsets.
    std::ifstream in(path, std::ios::binary);
    // The stream-buffer iterator copies raw characters; a formatted stream iterator would skip
    // bytes that look like white space.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A picture read both ways: into a plain image and into tiles. Each must
// hold the same pixels, so every case checks the one mapping twice.
struct Read32 {
    bool plainRead = false;
    bool tiledRead = false;
    CImage32 plain;
    CImageTile32 tiled;

    // Uses two decoders because the second read of one decoder fails. The && skips the read when
    // the open has failed. Results are kept as flags for the caller to assert on, since the fatal
    // gtest macros cannot be used in a constructor.
    explicit Read32(const std::string& path)
    {
        CPngDecoder first;
        plainRead = first.Open(path) && ReadPngImage32(first, &plain, nullptr);
        CPngDecoder second;
        tiledRead = second.Open(path) && ReadPngImage32(second, &tiled, nullptr);
    }
    // The pixel from both images; a mismatch fails the test.
    uint32_t At(int32_t x, int32_t y) const
    {
        // EXPECT rather than ASSERT: a fatal assertion returns nothing and would not compile in a
        // function that returns a value.
        EXPECT_EQ(plain.GetPixel(x, y), tiled.GetPixel(x, y)) << x << "," << y;
        return plain.GetPixel(x, y);
    }
};

// One single-row picture with the 0xAARRGGBB values its pixels must read back as; the name appears
// in failure messages.
struct ColourCase {
    const char* name;
    PngFixture png;
    std::vector<uint32_t> expected; // row by row
};

PngFixture Palette(int depth, std::vector<png_color> entries, std::vector<png_byte> row)
{
    PngFixture p;
    // Derived from the packed row, so every bit of it counts as a pixel: two bytes at depth 4 give
    // 16 / 4 = 4 pixels. This has to come before the row is moved away below.
    p.width = int(row.size() * 8 / size_t(depth));
    p.colourType = PNG_COLOR_TYPE_PALETTE;
    p.depth = depth;
    p.palette = std::move(entries);
    p.rows = { std::move(row) };
    return p;
}

TEST(ReadPngImage32, MapsEveryKindOfFileToColour)
{
    std::vector<ColourCase> cases;
    {
        PngFixture p;
        p.width = 2;
        p.depth = 16;
        // Samples are big-endian pairs: 0x1234, 0xABCD, 0x0FF0 for the first pixel. Dropping the
        // low byte turns 0x0FF0 into 0x0F, where rounding to the nearest would give 0x10, so the
        // case tells the two apart.
        p.rows = { { 0x12, 0x34, 0xAB, 0xCD, 0x0F, 0xF0, 0xFF, 0x00, 0x01, 0xFF, 0x80, 0x7F } };
        cases.push_back({ "16-bit RGB keeps the high byte", p, { 0xFF12AB0F, 0xFFFF0180 } });
    }
    {
        PngFixture p;
        p.width = 4;
        p.colourType = PNG_COLOR_TYPE_GRAY;
        p.depth = 2;
        p.rows = { { 0x1B } }; // 0, 1, 2, 3
        // Two bits hold 0 to 3, so each step is 255 / 3 = 85, or 0x55: level 2 becomes 170, or
        // 0xAA.
        cases.push_back({ "2-bit grey spreads over 0..255", p, { 0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF } });
    }
    {
        std::vector<png_color> entries(16, png_color { 1, 2, 3 });
        entries[3] = { 200, 100, 50 };
        entries[5] = { 9, 8, 7 };
        // Index 15 is the last entry held and 200 lies well past it. Both are read, so the edge of
        // the palette is checked from each side.
        PngFixture p = Palette(8, entries, { 3, 5, 15, 200 });
        cases.push_back(
            { "index past a 16-entry palette is black", p, { 0xFFC86432, 0xFF090807, 0xFF010203, 0xFF000000 } });
    }
    {
        // The high four bits are the left pixel: 0x21 gives indices 2 and 1, 0x09 gives 0 and 9.
        // Index 9 has no entry and must come out as opaque black.
        PngFixture p = Palette(4, { { 10, 20, 30 }, { 40, 50, 60 }, { 70, 80, 90 } }, { 0x21, 0x09 });
        cases.push_back(
            { "4-bit palette, index past its three entries", p, { 0xFF46505A, 0xFF28323C, 0xFF0A141E, 0xFF000000 } });
    }
    {
        // tRNS gives the first two entries their alpha; the third, past
        // its list, stays opaque.
        PngFixture p = Palette(8, { { 10, 20, 30 }, { 40, 50, 60 }, { 70, 80, 90 } }, { 1, 0, 2 });
        // Index 0 has alpha 0 but must keep its colour, 0x000A141E, so a clear pixel is not
        // flattened to zero. Index 1 gets 128, or 0x80.
        p.transparency = { 0, 128 };
        cases.push_back({ "palette transparency is applied", p, { 0x8028323C, 0x000A141E, 0xFF46505A } });
    }
    {
        PngFixture p;
        p.width = 2;
        p.colourType = PNG_COLOR_TYPE_RGBA;
        // The file order is red, green, blue, alpha, while the expected value has alpha on top:
        // 10, 20, 30, 40 becomes 0x280A141E. Colours are not multiplied by alpha.
        p.rows = { { 10, 20, 30, 40, 250, 0, 5, 255 } };
        cases.push_back({ "RGBA keeps its alpha", p, { 0x280A141E, 0xFFFA0005 } });
    }
    {
        PngFixture p;
        p.width = 2;
        p.colourType = PNG_COLOR_TYPE_GRAY_ALPHA;
        // The grey is copied to all three channels: 50 with alpha 120 is 0x78323232.
        p.rows = { { 50, 120, 200, 7 } };
        cases.push_back({ "grey with alpha is grey and alpha", p, { 0x78323232, 0x07C8C8C8 } });
    }
    const ScratchFolder folder;
    for (const ColourCase& c : cases) {
        const std::string path = folder / "case.png";
        ASSERT_TRUE(c.png.Write(path)) << c.name;
        const Read32 read(path);
        ASSERT_TRUE(read.plainRead) << c.name;
        ASSERT_TRUE(read.tiledRead) << c.name;
        ASSERT_EQ(read.plain.width, c.png.width) << c.name;
        ASSERT_EQ(read.tiled.Width(), c.png.width) << c.name;
        // Only row 0 is compared and x alone indexes the expected values, which holds while every
        // case is one row high. A taller case needs a loop over y as well.
        for (int32_t x = 0; x < c.png.width; ++x)
            EXPECT_EQ(read.At(x, 0), c.expected[size_t(x)]) << c.name << " x " << x;
    }
}

// A 13 x 10 RGBA picture whose every pixel differs, so each Adam7 pass
// lands somewhere visible.
PngFixture Gradient(bool interlaced)
{
    PngFixture p;
    p.width = 13;
    p.height = 10;
    p.colourType = PNG_COLOR_TYPE_RGBA;
    p.interlaced = interlaced;
    for (int y = 0; y < p.height; ++y) {
        std::vector<png_byte> row;
        // No channel wraps at this size: the largest are 12 * 19 = 228 and 9 * 23 = 207. Red
        // therefore gives x and green gives y, which makes each pixel unique; a larger picture
        // could lose that.
        for (int x = 0; x < p.width; ++x)
            row.insert(row.end(), { png_byte(x * 19), png_byte(y * 23), png_byte(x * y), png_byte(255 - x - y) });
        p.rows.push_back(row);
    }
    return p;
}

TEST(ReadPngImage32, InterlacedFileEqualsItsPlainTwinAndRowsRunDown)
{
    const ScratchFolder folder;
    ASSERT_TRUE(Gradient(false).Write(folder / "plain.png"));
    ASSERT_TRUE(Gradient(true).Write(folder / "adam7.png"));
    const Read32 plain(folder / "plain.png");
    const Read32 adam7(folder / "adam7.png");
    ASSERT_TRUE(plain.plainRead && plain.tiledRead && adam7.plainRead && adam7.tiledRead);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 13; ++x)
            EXPECT_EQ(adam7.At(x, y), plain.At(x, y)) << x << "," << y;
    // Comparing the twins would still pass if both were upside down, so one corner is pinned: x
    // 12, y 9 gives red 228 (E4), green 207 (CF), blue 108 (6C) and alpha 255 - 21 = 234 (EA).
    EXPECT_EQ(plain.At(12, 9), 0xEAE4CF6C);
}

TEST(CPngDecoder, ReportsTheHeader)
{
    struct Case {
        const char* name;
        int colourType;
        int depth;
        bool interlaced;
        int ppm;
        int32_t bitsPerPixel;
        uint32_t pixelsPerUnitX;
    };
    // The expected bits per pixel describe the unpacked form, not the file's depth: 1-bit grey and
    // 4-bit palette report 8, 16-bit RGB reports 24, and grey with alpha reports 32. A ppm of -1
    // or 0 must be reported as 0.
    const Case cases[] = {
        { "grey", PNG_COLOR_TYPE_GRAY, 1, false, -1, 8, 0 },
        { "palette", PNG_COLOR_TYPE_PALETTE, 4, false, 3780, 8, 3780 },
        { "RGB", PNG_COLOR_TYPE_RGB, 16, true, 11811, 24, 11811 },
        { "grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0, 32, 0 },
        { "RGBA", PNG_COLOR_TYPE_RGBA, 8, false, -1, 32, 0 },
    };
    const ScratchFolder folder;
    for (const Case& c : cases) {
        PngFixture p;
        p.width = 3;
        p.height = 2;
        p.colourType = c.colourType;
        p.depth = c.depth;
        p.interlaced = c.interlaced;
        p.pixelsPerUnitX = c.ppm;
        // Differs from every X value in the table, so a decoder that took Y for X would be caught.
        p.pixelsPerUnitY = 17;
        if (c.colourType == PNG_COLOR_TYPE_PALETTE)
            p.palette = { { 1, 2, 3 } };
        const int channels = c.colourType == PNG_COLOR_TYPE_RGB ? 3
            : c.colourType == PNG_COLOR_TYPE_RGBA               ? 4
            : c.colourType == PNG_COLOR_TYPE_GRAY_ALPHA         ? 2
                                                                : 1;
        // Rows are packed and rounded up to whole bytes: three 4-bit pixels take (12 + 7) / 8 = 2
        // bytes, three 16-bit RGB pixels take 18. Zero samples are valid for the palette case too,
        // whose only entry is index 0.
        p.rows.assign(2, std::vector<png_byte>(size_t((3 * channels * c.depth + 7) / 8), 0));
        ASSERT_TRUE(p.Write(folder / "h.png")) << c.name;
        CPngDecoder decoder;
        ASSERT_TRUE(decoder.Open(folder / "h.png")) << c.name;
        EXPECT_EQ(decoder.width, 3u) << c.name;
        EXPECT_EQ(decoder.height, 2u) << c.name;
        EXPECT_EQ(decoder.colorType, c.colourType) << c.name;
        EXPECT_EQ(decoder.bitsPerPixel, c.bitsPerPixel) << c.name;
        EXPECT_EQ(decoder.interlaceType, c.interlaced ? 1 : 0) << c.name;
        EXPECT_EQ(decoder.pixelsPerUnitX, c.pixelsPerUnitX) << c.name;
    }
}

TEST(ReadPngGrey8, GivesInkOfGreyAndPaletteFiles)
{
    const ScratchFolder folder;
    PngFixture grey;
    grey.width = 3;
    grey.height = 2;
    grey.colourType = PNG_COLOR_TYPE_GRAY;
    grey.rows = { { 0, 255, 100 }, { 1, 2, 3 } };
    ASSERT_TRUE(grey.Write(folder / "grey.png"));
    CPngDecoder decoder;
    ASSERT_TRUE(decoder.Open(folder / "grey.png"));
    CImageTile8 ink;
    ASSERT_TRUE(ReadPngGrey8(decoder, &ink, nullptr));
    // Ink is the inverse of grey: black gives 255, white gives 0, and 100 gives 155.
    EXPECT_EQ(ink.GetPixel(0, 0), 255);
    EXPECT_EQ(ink.GetPixel(1, 0), 0);
    EXPECT_EQ(ink.GetPixel(2, 0), 155);
    EXPECT_EQ(ink.GetPixel(2, 1), 252);

    // A palette colour's ink is 255 minus its channels' mean.
    const PngFixture palette = Palette(8, { { 10, 20, 60 }, { 255, 255, 255 } }, { 0, 1 });
    ASSERT_TRUE(palette.Write(folder / "palette.png"));
    CPngDecoder second;
    ASSERT_TRUE(second.Open(folder / "palette.png"));
    ASSERT_TRUE(ReadPngGrey8(second, &ink, nullptr));
    // The mean of 10, 20 and 60 is 30. The image still held the grey picture, where this pixel was
    // 255, so 225 also shows that it was overwritten.
    EXPECT_EQ(ink.GetPixel(0, 0), 255 - 30);
    EXPECT_EQ(ink.GetPixel(1, 0), 0);
}

TEST(ReadPng, RefusesWhatItCannotRead)
{
    const ScratchFolder folder;
    PngFixture rgb;
    rgb.width = 2;
    rgb.rows = { { 1, 2, 3, 4, 5, 6 } };
    ASSERT_TRUE(rgb.Write(folder / "rgb.png"));

    CPngDecoder closed;
    CImage32 plain;
    CImageTile32 tiled;
    CImageTile8 ink;
    // A decoder that was never opened must make each reader return false.
    EXPECT_FALSE(ReadPngImage32(closed, &plain, nullptr));
    EXPECT_FALSE(ReadPngImage32(closed, &tiled, nullptr));
    EXPECT_FALSE(ReadPngGrey8(closed, &ink, nullptr));

    CPngDecoder decoder;
    ASSERT_TRUE(decoder.Open(folder / "rgb.png"));
    // The cast picks the overload, as a bare nullptr would fit both image types.
    EXPECT_FALSE(ReadPngImage32(decoder, static_cast<CImage32*>(nullptr), nullptr));
    EXPECT_FALSE(ReadPngImage32(decoder, static_cast<CImageTile32*>(nullptr), nullptr));
    // This refusal and the two null ones must leave the rows unread, because the next read on the
    // same decoder has to succeed.
    EXPECT_FALSE(ReadPngGrey8(decoder, &ink, nullptr)) << "24 bits are not grey";
    // Rows are read once.
    EXPECT_TRUE(ReadPngImage32(decoder, &tiled, nullptr));
    EXPECT_FALSE(ReadPngImage32(decoder, &tiled, nullptr));

    // The plain image cannot be had: false.
    const AllocationLimit limit(4);
    CPngDecoder third;
    // Opening must still work with the allocation limit in place, so that the false below comes
    // from the read itself.
    ASSERT_TRUE(third.Open(folder / "rgb.png"));
    EXPECT_FALSE(ReadPngImage32(third, &plain, nullptr));
}

// Damaged files, each made from a good one.
TEST(ReadPng, DamagedFilesFailWithoutACrash)
{
    const ScratchFolder folder;
    PngFixture good = Gradient(false);
    ASSERT_TRUE(good.Write(folder / "good.png"));
    const std::string bytes = Bytes(folder / "good.png");
    // Finds the chunk's type letters; its data starts four bytes later. Offset 6 from here is thus
    // the third data byte, and a cut at 20 leaves 16 bytes of data.
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);

    struct Case {
        const char* name;
        std::string file;
        // Whether Open itself succeeds. Damage to the signature or header shows there, while
        // damage to the image data shows only once rows are read.
        bool opens;
    };
    std::vector<Case> cases;
    cases.push_back({ "shorter than the signature", bytes.substr(0, 7), false });
    cases.push_back({ "not a PNG", "BM" + bytes.substr(2), false });
    // The first 20 bytes end just after the width, in the middle of the header chunk.
    cases.push_back({ "header cut", bytes.substr(0, 20), false });
    {
        std::string crc = bytes;
        crc[idat + 6] = char(crc[idat + 6] ^ 0x40); // inside the image data
        cases.push_back({ "image data CRC", crc, true });
    }
    {
        std::string header = bytes;
        header[29] = char(header[29] ^ 1); // the header chunk's CRC
        cases.push_back({ "header CRC", header, false });
    }
    cases.push_back({ "image data cut", bytes.substr(0, idat + 20), true });
    for (const Case& c : cases) {
        const std::string path = folder.Put("bad.png", c.file);
        CPngDecoder decoder;
        ASSERT_EQ(decoder.Open(path), c.opens) << c.name;
        CImage32 plain;
        // Also runs when Open has failed, so a decoder left by a failed open must refuse to read
        // as well.
        EXPECT_FALSE(ReadPngImage32(decoder, &plain, nullptr)) << c.name;
        CPngDecoder again;
        CImageTile32 tiled;
        ASSERT_EQ(again.Open(path), c.opens) << c.name;
        EXPECT_FALSE(ReadPngImage32(again, &tiled, nullptr)) << c.name;
    }
}

TEST(ReadPng, SidesBeyondTheLimitAndTooLittleDataAreRefused)
{
    const ScratchFolder folder;
    // A header claiming 40000 x 2 pixels: refused when the header is read.
    PngFixture wide;
    wide.width = 2;
    wide.rows = { std::vector<png_byte>(6, 9) };
    ASSERT_TRUE(wide.Write(folder / "wide.png"));
    std::string bytes = Bytes(folder / "wide.png");
    auto setWidth = [&](uint32_t w) {
        for (int i = 0; i < 4; ++i)
            bytes[16 + size_t(i)] = char(w >> (24 - 8 * i));
        // The CRC covers the chunk's type and its 13 data bytes, 17 from offset 12, and is stored
        // big-endian at 29. Without a new one, Open would refuse the file for its CRC and the
        // width would never be tested.
        const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
        for (int i = 0; i < 4; ++i)
            bytes[29 + size_t(i)] = char(crc >> (24 - 8 * i));
    };
    setWidth(40000);
    CPngDecoder decoder;
    EXPECT_FALSE(decoder.Open(folder.Put("40000.png", bytes)));

    // 32760 pixels of three bytes cannot come from 70 bytes of data: the
    // image is refused before its memory is asked for.
    setWidth(32760);
    CPngDecoder big;
    // Unlike 40000, this width is accepted by Open, so the shortage of data is left for the read
    // to refuse.
    ASSERT_TRUE(big.Open(folder.Put("32760.png", bytes)));
    EXPECT_FALSE(big.HoldsEnoughData());
    const AllocationLimit limit(1 << 20);
    CImage32 plain;
    EXPECT_FALSE(ReadPngImage32(big, &plain, nullptr));
    EXPECT_NE(plain.width, 32760) << "nothing was allocated";
}

// Grey interlaced files pass by pass into 8-bit tiles, as plain ones.
TEST(ReadPngGrey8, InterlacedFileEqualsItsPlainTwin)
{
    const ScratchFolder folder;
    for (bool interlaced : { false, true }) {
        PngFixture p;
        p.width = 11;
        p.height = 9;
        p.colourType = PNG_COLOR_TYPE_GRAY;
        p.interlaced = interlaced;
        for (int y = 0; y < p.height; ++y) {
            std::vector<png_byte> row;
            // The largest value is 10 * 21 + 8 * 3 = 234, so nothing wraps. The pixel there must
            // read as ink 255 - 234 = 21.
            for (int x = 0; x < p.width; ++x)
                row.push_back(png_byte(x * 21 + y * 3));
            p.rows.push_back(row);
        }
        ASSERT_TRUE(p.Write(folder / "grey.png"));
        CPngDecoder decoder;
        ASSERT_TRUE(decoder.Open(folder / "grey.png"));
        CImageTile8 ink;
        ASSERT_TRUE(ReadPngGrey8(decoder, &ink, nullptr)) << interlaced;
        // Both files are held against the formula rather than each other, so an error shared by
        // the two paths would still show.
        for (int32_t y = 0; y < p.height; ++y)
            for (int32_t x = 0; x < p.width; ++x)
                EXPECT_EQ(ink.GetPixel(x, y), 255 - uint8_t(x * 21 + y * 3)) << interlaced << " " << x << "," << y;
    }
}

// A picture above the import budget is refused, with its message, before
// it is sized; a read asked to stop gives no picture.
TEST(ReadPng, RefusesAboveTheBudgetAndStops)
{
    const ScratchFolder folder;
    PngFixture small;
    small.width = 2;
    small.rows = { std::vector<png_byte>(6, 9) };
    ASSERT_TRUE(small.Write(folder / "small.png"));
    std::string bytes = Bytes(folder / "small.png");
    // 9000 x 8000 RGB; the data padded so that it could inflate that far.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + size_t(i)] = char(uint32_t { 9000 } >> (24 - 8 * i));
        bytes[20 + size_t(i)] = char(uint32_t { 8000 } >> (24 - 8 * i));
    }
    const uLong crc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        bytes[29 + size_t(i)] = char(crc >> (24 - 8 * i));
    // An RGB row is 9000 * 3 bytes plus its filter byte, 27001. Deflate can expand at most about
    // 1032 to 1, so 216008000 bytes need 209310 of input, and the added 1 covers the rounding.
    bytes.resize(bytes.size() + (size_t { 8000 } * 27001) / 1032 + 1);
    // Taken only after the resize, which may move the string's storage.
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    {
        const CImportBudgetScope budget(int64_t { 128 } << 20, false);
        CPngDecoder decoder;
        ASSERT_TRUE(decoder.OpenData(data, bytes.size()));
        // Makes sure the refusal below is due to the budget and not to a shortage of data.
        ASSERT_TRUE(decoder.HoldsEnoughData());
        CImageTile32 tiles;
        EXPECT_FALSE(ReadPngImage32(decoder, &tiles, nullptr));
        // The image keeps its empty size, so the budget was checked before any tiles were set up.
        EXPECT_EQ(tiles.Width(), 0);
    }
    SetMessageBoxBackend(nullptr);
    // Four bytes a pixel make 288000000 bytes, about 274.7 MB, shown as 275. Comparing the whole
    // list also proves that the message came exactly once.
    EXPECT_EQ(boxes.asked, std::vector<std::string> { "图像为 9000 x 8000：需要 275 MB 内存，超出导入上限 128 MB。" });

    // Each call returns 1000 more than the last, so progress reports paced by the clock come due
    // even in a picture of ten rows.
    SetTickSource([] {
        static uint32_t now = 0;
        return now += 1000;
    });
    for (bool interlaced : { false, true }) {
        ASSERT_TRUE(Gradient(interlaced).Write(folder / "g.png"));
        CPngDecoder decoder;
        ASSERT_TRUE(decoder.Open(folder / "g.png"));
        CImageTile32 tiles;
        // The callback returns false to ask for a stop, and the read must then report failure for
        // plain and interlaced files alike.
        EXPECT_FALSE(ReadPngImage32(decoder, &tiles, [](TProgressInfo) { return false; })) << interlaced;
    }
    // The tick source is shared by the whole process, so the fast clock is removed before other
    // tests run.
    SetTickSource(nullptr);
}

} // namespace
} // namespace kiln
