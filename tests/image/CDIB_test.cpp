/*
 * Checks how packed DIB blocks in memory are read, validated and converted to 1, 8 and 32-bit
 * images. DibBuilder lays out a block from plain fields, View hands its pointer and size to CDIB,
 * and the tests compare the converted pixels or expect a refusal. Valid layouts are tried with
 * both signs of the height, which must give the same picture. The last test calls the header
 * helpers directly on raw bytes, without a CDIB.
 */
#include "image/CDIB.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/DibHeader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Builds packed DIBs byte by byte: header, masks, palette, then rows given
// top row first and stored in the order the height's sign asks for.
struct DibBuilder {
    int32_t width = 1;
    int32_t height = 1; // negative: top-down
    uint16_t bitCount = 32;
    uint32_t compression = kDibRgb;
    // Above 40 the masks lie inside the header; at 40 or less Build appends them after it.
    uint32_t headerSize = 40;
    // Written to the header as it stands and not tied to palette.size(), so a test can make the
    // two disagree.
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> masks;
    std::vector<uint32_t> palette;
    std::vector<std::vector<uint8_t>> rows; // unpadded, top row first

    // Stores the low byte first. The vector must already reach at + 4 bytes, as nothing grows
    // here.
    static void Put32(std::vector<uint8_t>& out, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
    static void Append32(std::vector<uint8_t>& out, uint32_t v)
    {
        out.resize(out.size() + 4);
        Put32(out, out.size() - 4, v);
    }

    // Takes the fields at their word: the header's width, height and counts are not checked
    // against the vectors, which is what lets the malformed cases be built.
    std::vector<uint8_t> Build() const
    {
        // At least 40 bytes are allocated so that the fixed field offsets below stay inside the
        // vector, even when a 12-byte header is asked for.
        std::vector<uint8_t> out(headerSize < 40 ? 40 : headerSize, 0);
        Put32(out, 0, headerSize);
        Put32(out, 4, static_cast<uint32_t>(width));
        Put32(out, 8, static_cast<uint32_t>(height));
        out[12] = 1;
        out[14] = static_cast<uint8_t>(bitCount);
        out[15] = static_cast<uint8_t>(bitCount >> 8);
        Put32(out, 16, compression);
        Put32(out, 32, colorsUsed);
        out.resize(headerSize); // a short header keeps only its start
        for (size_t i = 0; i < masks.size(); ++i) {
            // In a long header the third mask lands at byte 48 and adds no length. Otherwise the
            // masks are appended, which works only after the resize above has set the header's
            // final length.
            if (headerSize > 40)
                Put32(out, 40 + 4 * i, masks[i]);
            else
                Append32(out, masks[i]);
        }
        for (uint32_t entry : palette)
            Append32(out, entry);
        // Rows are rounded up to whole 32-bit words: 3 pixels of 8 bits give (24 + 31) / 32 = 1
        // word, 4 bytes; 2 pixels of 24 bits give 2 words, 8 bytes. A width of -3 wraps around in
        // size_t and ends as a stride of 0.
        const size_t stride = ((static_cast<size_t>(width) * bitCount + 31) / 32) * 4;
        const size_t count = rows.size();
        for (size_t i = 0; i < count; ++i) {
            // With a positive height the last row is stored first. The count comes from the rows
            // given, not from the height, so a height of 3 over two rows makes a block that is too
            // short.
            std::vector<uint8_t> row = rows[height < 0 ? i : count - 1 - i];
            row.resize(stride, 0xEE); // padding must be ignored
            out.insert(out.end(), row.begin(), row.end());
        }
        return out;
    }
};

CDIB View(const std::vector<uint8_t>& block)
{
    return CDIB(block.data(), block.size());
}

TEST(CDIB, OneBitSetsThePixelsOfTheDarkerColour)
{
    DibBuilder b;
    b.width = 10;
    b.height = 2;
    b.bitCount = 1;
    b.palette = { 0x000000, 0xffffff };
    // The low six bits of each second byte lie past the width of 10. In row 0 they are 0, the
    // index of black, so they would turn into ink if whole bytes were converted unmasked.
    b.rows = { { 0b10110000, 0b01000000 }, { 0xff, 0xc0 } };
    CImage1 image;
    // Black (bit 0) is ink: row 0 reads 1011 0000 01 from the left.
    const int expected0[] = { 0, 1, 0, 0, 1, 1, 1, 1, 1, 0 };
    for (int32_t height : { 2, -2 }) {
        b.height = height;
        const std::vector<uint8_t> block = b.Build();
        ASSERT_TRUE(View(block).CopyTo1(image));
        ASSERT_EQ(image.width, 10);
        ASSERT_EQ(image.height, 2);
        for (int32_t x = 0; x < 10; ++x) {
            EXPECT_EQ(image.GetPixel(x, 0), expected0[x]) << x << " " << height;
            EXPECT_EQ(image.GetPixel(x, 1), 0) << x << " " << height;
        }
    }
    // The padding bits past the width stay clear.
    EXPECT_EQ(image.GetByte(8, 0), 0x01);
    // A white-first palette: bit 1 is the ink.
    b.palette = { 0xffffff, 0x000000 };
    const std::vector<uint8_t> block = b.Build();
    ASSERT_TRUE(View(block).CopyTo1(image));
    for (int32_t x = 0; x < 10; ++x) {
        EXPECT_EQ(image.GetPixel(x, 0), 1 - expected0[x]) << x;
        EXPECT_EQ(image.GetPixel(x, 1), 1) << x;
    }
}

TEST(CDIB, EightBitGivesInkFromPaletteDarkness)
{
    DibBuilder b;
    b.width = 3;
    b.height = -2; // top-down
    b.bitCount = 8;
    b.colorsUsed = 3;
    // Ink is 255 minus the grey level: white gives 0, black 255 and 0x808080 gives 255 - 128 =
    // 127.
    b.palette = { 0xffffff, 0x000000, 0x808080 };
    // Index 200 has no entry among the three colours; as grey 200 it gives 255 - 200 = 55.
    b.rows = { { 0, 1, 2 }, { 2, 1, 200 } };
    for (int32_t height : { -2, 2 }) {
        b.height = height;
        const std::vector<uint8_t> block = b.Build();
        const CDIB dib = View(block);
        EXPECT_EQ(dib.paletteCount, 3);
        CImage8 image;
        ASSERT_TRUE(dib.CopyTo8(image));
        EXPECT_EQ(image.GetPixel(0, 0), 0) << height;
        EXPECT_EQ(image.GetPixel(1, 0), 255) << height;
        EXPECT_EQ(image.GetPixel(2, 0), 127) << height;
        EXPECT_EQ(image.GetPixel(0, 1), 127) << height;
        // Past the DIB's palette the grey ramp stands in.
        EXPECT_EQ(image.GetPixel(2, 1), 55) << height;
    }
}

struct ColourCase {
    const char* name;
    DibBuilder dib;
    uint32_t expected[2]; // pixels (0, 0) and (1, 0)
};

// One builder is carried from case to case and copied at each push, so a case inherits every field
// it does not set. Reordering the cases changes what they test.
std::vector<ColourCase> ColourCases()
{
    std::vector<ColourCase> cases;
    DibBuilder b;
    b.width = 2;
    b.height = 2;

    b.bitCount = 16; // plain 16 bits are 5-5-5
    // The first pixel is 0x7c1f, red 31 and blue 31. Five bits are shifted up by 3 without filling
    // the low bits, so 31 becomes 0xf8, not 0xff.
    b.rows = { { 0x1f, 0x7c, 0xe0, 0x03 }, { 0, 0, 0, 0 } };
    cases.push_back({ "16 bit 5-5-5", b, { 0xfff800f8, 0xff00f800 } });

    b.compression = kDibBitfields;
    b.masks = { 0xF800, 0x07E0, 0x001F };
    // Green has six bits here, so its full value 63 becomes 63 << 2 = 0xfc.
    b.rows = { { 0x1f, 0xf8, 0xe0, 0x07 }, { 0, 0, 0, 0 } };
    cases.push_back({ "16 bit 5-6-5 masks", b, { 0xfff800f8, 0xff00fc00 } });

    b.masks = { 0x7C00, 0x03E0, 0x001F };
    b.rows = { { 0x1f, 0x7c, 0xe0, 0x03 }, { 0, 0, 0, 0 } };
    cases.push_back({ "16 bit 5-5-5 masks", b, { 0xfff800f8, 0xff00f800 } });

    b.compression = kDibRgb;
    // Build writes any masks it holds whatever the compression says; left in place, they would
    // push the rows 12 bytes further on.
    b.masks.clear();
    b.bitCount = 24;
    b.rows = { { 1, 2, 3, 4, 5, 6 }, { 0, 0, 0, 0, 0, 0 } };
    cases.push_back({ "24 bit", b, { 0xff030201, 0xff060504 } });

    b.bitCount = 32;
    // One non-zero alpha is enough for the fourth bytes to count as alpha, so the second pixel
    // keeps its 0.
    b.rows = { { 1, 2, 3, 0x80, 4, 5, 6, 0 }, { 0, 0, 0, 0, 0, 0, 0, 0 } };
    cases.push_back({ "32 bit keeps alpha", b, { 0x80030201, 0x00060504 } });

    b.rows = { { 1, 2, 3, 0, 4, 5, 6, 0 }, { 7, 8, 9, 0, 0, 0, 0, 0 } };
    cases.push_back({ "32 bit all alpha 0 is opaque", b, { 0xff030201, 0xff060504 } });

    b.compression = kDibBitfields;
    b.masks = { 0x000000FF, 0x0000FF00, 0x00FF0000 }; // red in the first byte
    b.rows = { { 1, 2, 3, 0x40, 4, 5, 6, 0x40 }, { 0, 0, 0, 0x40, 0, 0, 0, 0x40 } };
    cases.push_back({ "32 bit swapped masks", b, { 0x40010203, 0x40040506 } });

    b.masks = { 0xFF000000, 0x00FF0000, 0x0000FF00 }; // no byte left for alpha
    // The first pixel reads as 0x03020109. The masks pick 3, 2 and 1, and the unmasked 9 is not
    // taken as alpha: the result is opaque.
    b.rows = { { 9, 1, 2, 3, 9, 4, 5, 6 }, { 0, 0, 0, 0, 0, 0, 0, 0 } };
    cases.push_back({ "32 bit masks use the fourth byte", b, { 0xff030201, 0xff060504 } });

    b.headerSize = 124; // masks inside a version-5 header
    b.masks = { 0x00FF0000, 0x0000FF00, 0x000000FF };
    b.rows = { { 1, 2, 3, 0xff, 4, 5, 6, 0xff }, { 0, 0, 0, 0, 0, 0, 0, 0 } };
    cases.push_back({ "32 bit masks in a long header", b, { 0xff030201, 0xff060504 } });
    return cases;
}

TEST(CDIB, ColourDepthsConvertTo32Bits)
{
    for (const ColourCase& c : ColourCases()) {
        for (int sign : { 1, -1 }) {
            DibBuilder b = c.dib;
            // Flipping the sign changes only the storage order, so both passes share the same
            // expected pixels.
            b.height *= sign;
            const std::vector<uint8_t> block = b.Build();
            const CDIB dib = View(block);
            ASSERT_TRUE(dib.IsValid()) << c.name;
            CImage32 image;
            ASSERT_TRUE(dib.CopyTo32(image)) << c.name;
            ASSERT_EQ(image.height, 2);
            EXPECT_EQ(image.GetPixel(0, 0), c.expected[0]) << c.name << " " << sign;
            EXPECT_EQ(image.GetPixel(1, 0), c.expected[1]) << c.name << " " << sign;
        }
    }
}

TEST(CDIB, EachConversionTakesOnlyItsDepths)
{
    DibBuilder b;
    b.width = 2;
    b.bitCount = 8;
    b.rows = { { 0, 0 } };
    std::vector<uint8_t> block = b.Build();
    CImage1 one;
    CImage32 colour;
    EXPECT_FALSE(View(block).CopyTo1(one));
    EXPECT_FALSE(View(block).CopyTo32(colour));
    // The same 24-bit block is refused by CopyTo8 and accepted by CopyTo32, so it is the depth
    // that decides.
    b.bitCount = 24;
    b.rows = { { 0, 0, 0, 0, 0, 0 } };
    block = b.Build();
    CImage8 grey;
    EXPECT_FALSE(View(block).CopyTo8(grey));
    EXPECT_TRUE(View(block).CopyTo32(colour));
}

TEST(CDIB, MalformedBlocksAreRefused)
{
    DibBuilder good;
    good.width = 3;
    good.height = 2;
    good.bitCount = 8;
    good.colorsUsed = 2;
    good.palette = { 0, 0xffffff };
    good.rows = { { 1, 0, 1 }, { 0, 1, 1 } };
    // The unchanged block must be valid, or the refusals below would prove nothing about the
    // changes made to it.
    ASSERT_TRUE(View(good.Build()).IsValid());

    struct Case {
        const char* name;
        DibBuilder dib;
    };
    std::vector<Case> cases;
    // Each case starts from a fresh copy of the good block, so changes do not add up.
    auto with = [&](const char* name, auto change) {
        DibBuilder b = good;
        change(b);
        cases.push_back({ name, b });
    };
    with("core header", [](DibBuilder& b) { b.headerSize = 12; });
    with("short header", [](DibBuilder& b) { b.headerSize = 39; });
    with("odd header", [](DibBuilder& b) { b.headerSize = 64; });
    with("run-length rows", [](DibBuilder& b) { b.compression = 1; });
    with("masks at 8 bits", [](DibBuilder& b) { b.compression = kDibBitfields; });
    with("4 bits", [](DibBuilder& b) { b.bitCount = 4; });
    with("0 bits", [](DibBuilder& b) { b.bitCount = 0; });
    with("width 0", [](DibBuilder& b) { b.width = 0; });
    with("negative width", [](DibBuilder& b) { b.width = -3; });
    with("height 0", [](DibBuilder& b) { b.height = 0; });
    // Build pads both rows to the full 40000 bytes, so no pixel data is missing and the width
    // itself must cause the refusal.
    with("width too large", [](DibBuilder& b) { b.width = 40000; });
    with("height too large", [](DibBuilder& b) { b.height = -40000; });
    // INT32_MIN has no positive counterpart in 32 bits, so its row count cannot be had by plain
    // negation.
    with("height minimum", [](DibBuilder& b) { b.height = INT32_MIN; });
    with("more rows than stored", [](DibBuilder& b) { b.height = 3; });
    with("palette over 256", [](DibBuilder& b) { b.colorsUsed = 257; });
    // At 8 bits a count of 0 stands for 256 entries, 1024 bytes that this block does not have.
    with("full palette missing", [](DibBuilder& b) {
        b.colorsUsed = 0;
        b.palette.clear();
    });
    with("split mask", [](DibBuilder& b) {
        b.bitCount = 16;
        b.compression = kDibBitfields;
        // 0xF00F has its ones in two separate runs, so no single shift yields the channel.
        b.masks = { 0xF00F, 0x07E0, 0x001F };
        b.rows = { { 1, 2, 3, 4, 5, 6 }, { 4, 5, 6, 7, 8, 9 } };
    });
    with("16-bit mask past 16 bits", [](DibBuilder& b) {
        b.bitCount = 16;
        b.compression = kDibBitfields;
        // 0x1F0000 covers bits 16 to 20, which a 16-bit pixel does not have.
        b.masks = { 0x1F0000, 0x07E0, 0x001F };
        b.rows = { { 1, 2, 3, 4, 5, 6 }, { 4, 5, 6, 7, 8, 9 } };
    });
    with("masks cut off", [](DibBuilder& b) {
        b.bitCount = 32;
        b.compression = kDibBitfields;
        b.rows.clear();
        b.height = 1;
    });
    for (const Case& c : cases) {
        std::vector<uint8_t> block = c.dib.Build();
        // 44 bytes hold the header and only the first of the three masks.
        if (std::string(c.name) == "masks cut off")
            block.resize(44);
        const CDIB dib = View(block);
        EXPECT_FALSE(dib.IsValid()) << c.name;
        CImage32 colour;
        CImage8 grey;
        // The conversions must refuse on their own, even when the caller has ignored IsValid.
        EXPECT_FALSE(dib.CopyTo32(colour)) << c.name;
        EXPECT_FALSE(dib.CopyTo8(grey)) << c.name;
    }
    // Every cut of a good block is refused without reading past it.
    const std::vector<uint8_t> whole = good.Build();
    // The block is 40 + 8 + 2 * 4 = 56 bytes. The longest cut, 55, lacks just one padding byte of
    // the last stored row, so padding has to be present too.
    for (size_t size = 0; size < whole.size(); ++size) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(CDIB(cut.data(), cut.size()).IsValid()) << size;
    }
    EXPECT_FALSE(CDIB(nullptr, 100).IsValid());
}

TEST(DibHeader, PaletteEntriesAndPixelOffset)
{
    DibBuilder b;
    b.bitCount = 8;
    std::vector<uint8_t> block = b.Build();
    bool is565 = true;
    EXPECT_EQ(DibPaletteEntries(block.data()), 256);
    EXPECT_EQ(DibPixelBits(block.data(), is565), block.data() + 40 + 1024);
    // A count above 256 gives 0 entries, not a count held at 256.
    b.colorsUsed = 300;
    block = b.Build();
    EXPECT_EQ(DibPaletteEntries(block.data()), 0);
    b.colorsUsed = 0;
    b.bitCount = 24;
    block = b.Build();
    EXPECT_EQ(DibPaletteEntries(block.data()), 0);
    b.bitCount = 16;
    b.compression = kDibBitfields;
    b.masks = { 0x7C00, 0x03E0, 0x001F };
    block = b.Build();
    // The pixels start after the 40-byte header and three masks of 4 bytes: 40 + 12 = 52.
    EXPECT_EQ(DibPixelBits(block.data(), is565), block.data() + 52);
    EXPECT_FALSE(is565);
    // Only the green and red masks change, and the flag goes from false to true: it follows the
    // masks, not the bit count.
    b.masks = { 0xF800, 0x07E0, 0x001F };
    block = b.Build();
    DibPixelBits(block.data(), is565);
    EXPECT_TRUE(is565);
    // A core header: 1 << bit count entries.
    std::vector<uint8_t> core(12, 0);
    // A 12-byte header keeps its bit count at byte 10 instead of 14; 4 bits give 1 << 4 = 16
    // entries.
    core[0] = 12;
    core[10] = 4;
    EXPECT_EQ(DibPaletteEntries(core.data()), 16);
    core[10] = 1;
    EXPECT_EQ(DibPaletteEntries(core.data()), 2);
}

} // namespace
} // namespace kiln
