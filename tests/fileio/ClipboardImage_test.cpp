/*
 * Checks the clipboard image functions by copying small layers and pasting them back, by reading
 * the DIB builders' bytes at fixed offsets, and by handing paste data laid out as other programs
 * would leave it. The clipboard functions take no clipboard argument, so a test that reaches the
 * clipboard makes a FakeClipboard first and keeps it in scope; what a copy puts there, or what the
 * test writes into its contents map, is what the next call reads. Beside the image the program
 * keeps a record of its own, a magic, a type and a payload, and that record decides whether a
 * clipboard image counts as ours.
 */
#include "fileio/ClipboardImage.h"

#include "BmpFixture.h"
#include "fileio/ClipboardPng.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/DibHeader.h"
#include "support/FakeClipboard.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using test::BmpFixture;
using test::FakeClipboard;

std::vector<uint8_t> Bytes(const std::string& s)
{
    return std::vector<uint8_t>(s.begin(), s.end());
}

// Builds a record block by hand: four magic bytes, then type and payloadSize as little-endian
// 32-bit words, then the payload, so the header is 12 bytes. payloadSize is written as given and
// never compared with the payload, which lets a case claim more bytes than it holds, or a negative
// count. The magic must have at least four characters.
std::vector<uint8_t> Record(int32_t type, int32_t payloadSize, const std::string& payload, const char* magic = "KILN")
{
    std::vector<uint8_t> block(magic, magic + 4);
    // The cast to unsigned before the shift gives negative values a defined byte pattern: -1
    // becomes four 0xff bytes, and type 100 becomes 64 00 00 00 in hex.
    for (int32_t v : { type, payloadSize })
        for (int i = 0; i < 4; ++i)
            block.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    block.insert(block.end(), payload.begin(), payload.end());
    return block;
}

// A 32-bit layer copied and pasted comes back with every alpha as it was,
// a wholly transparent one too; the pasted image is exactly the layer's size.
TEST(ClipboardImage, ThirtyTwoBitsKeepTheirAlpha)
{
    struct Case {
        const char* name;
        uint32_t a, b;
    } const cases[] = {
        { "partly transparent", 0x80ff2040u, 0xff0a0b0cu },
        { "all transparent", 0x00123456u, 0x00000000u },
    };
    for (const Case& c : cases) {
        // Made anew in each pass, so a paste can't succeed on what the case before it copied.
        FakeClipboard clipboard;
        CImageTile32 layer;
        layer.Resize(130, 3);
        layer.SetPixel(0, 0, c.a);
        // The last pixel of the last row: a wrong row length or a cropped edge would lose it,
        // while pixel (0, 0) alone could still come back right.
        layer.SetPixel(129, 2, c.b);
        ASSERT_TRUE(CopyImage32ToClipboard(layer)) << c.name;
        EXPECT_TRUE(IsClipboardImageAvailable());
        EXPECT_TRUE(IsClipboardImageOurs());
        CImage32 image;
        int32_t depth = 0;
        ASSERT_TRUE(PasteImageFromClipboard(&image, nullptr, nullptr, depth)) << c.name;
        EXPECT_EQ(depth, 32);
        EXPECT_EQ(image.width, 130);
        EXPECT_EQ(image.height, 3);
        EXPECT_EQ(*image.PixelPtr(0, 0), c.a) << c.name;
        EXPECT_EQ(*image.PixelPtr(129, 2), c.b) << c.name;
        // Never set in the layer, so it must paste as a plain 0, with neither colour nor alpha
        // filled in.
        EXPECT_EQ(*image.PixelPtr(1, 0), 0u) << c.name;
    }
}

// Five pixels are not a multiple of four, so a DIB row takes 8 bytes, 3 of them padding. The
// values sit at both ends of row 0 and inside row 1, where a wrong stride or a swapped row order
// would show; 255 covers the top of the range and the unset pixel the bottom.
TEST(ClipboardImage, EightBitValuesComeBackAsTheyWent)
{
    FakeClipboard clipboard;
    CImageTile8 layer;
    layer.Resize(5, 2);
    layer.SetPixel(0, 0, 1);
    layer.SetPixel(4, 0, 200);
    layer.SetPixel(3, 1, 255);
    ASSERT_TRUE(CopyImage8ToClipboard(layer));
    CImage8 image;
    int32_t depth = 0;
    ASSERT_TRUE(PasteImageFromClipboard(nullptr, &image, nullptr, depth));
    EXPECT_EQ(depth, 8);
    ASSERT_EQ(image.width, 5);
    EXPECT_EQ(*image.PixelPtr(0, 0), 1);
    EXPECT_EQ(*image.PixelPtr(4, 0), 200);
    EXPECT_EQ(*image.PixelPtr(3, 1), 255);
    EXPECT_EQ(*image.PixelPtr(1, 1), 0);
}

// The builders' bytes: header fields, palette and bottom-up rows.
TEST(ClipboardImage, DibsAreLaidOutAsOtherProgramsReadThem)
{
    CImageTile8 grey;
    grey.Resize(3, 2);
    grey.SetPixel(2, 0, 7);
    const std::vector<uint8_t> dib8 = BuildDib8(grey);
    // 1064 is the 40-byte header plus 256 palette entries of 4 bytes. A 3-pixel row is padded to 4
    // bytes, and there are two rows.
    ASSERT_EQ(dib8.size(), 1064u + 4 * 2);
    TDibHeader h;
    ASSERT_TRUE(ReadDibHeader(dib8.data(), dib8.size(), h));
    EXPECT_EQ(h.width, 3);
    EXPECT_EQ(h.height, 2);
    EXPECT_EQ(h.bitCount, 8);
    EXPECT_EQ(h.colorsUsed, 256u);
    EXPECT_EQ(ReadDibWord(dib8.data() + 20), 8u); // biSizeImage
    // The palette runs backwards because a layer value counts ink, not light: value 3 stays index
    // 3 in the rows but is shown as grey 252. Paste takes 255 minus the grey, which gives 3 again,
    // so the two sides must change together.
    EXPECT_EQ(dib8[40 + 4 * 3], 252); // entry 3: blue 255 - 3
    EXPECT_EQ(dib8[40 + 4 * 3 + 3], 0);
    // Image row 0 is the DIB's last row; padding stays 0.
    EXPECT_EQ(dib8[1064 + 4 + 2], 7);
    EXPECT_EQ(dib8[1064 + 4 + 3], 0);
    // Pixel 2 of the DIB's first row, which is image row 1. It would hold the 7 if the rows were
    // written top-down.
    EXPECT_EQ(dib8[1064 + 2], 0);

    CImageTile32 colour;
    colour.Resize(2, 1);
    colour.SetPixel(1, 0, 0x40302010u);
    const std::vector<uint8_t> dib32 = BuildDib32(colour);
    ASSERT_EQ(dib32.size(), 40u + 8);
    // Offset 32 is the header's count of palette colours. It is 0 here, so the pixels start
    // straight after the 40 bytes and offset 44 is pixel 1.
    EXPECT_EQ(ReadDibWord(dib32.data() + 32), 0u);
    EXPECT_EQ(ReadDibWord(dib32.data() + 44), 0x40302010u);
}

// A 13-pixel row copies its second byte whole: the three bits past the
// width come from the stored byte, reversed and inverted like the rest.
TEST(ClipboardImage, OneBitRowsCopyTheirLastByteWhole)
{
    FakeClipboard clipboard;
    CImageTile1 layer;
    layer.Resize(13, 2);
    // The lowest bit of a stored byte is its leftmost pixel, while a DIB puts the leftmost pixel
    // in the highest bit. 0x3f therefore reverses to 0xfc and inverts to 0x03, the value expected
    // below.
    layer.SetByte(8, 0, 0x3f); // pixels 8..13 set, 13 past the width
    layer.SetPixel(1, 1, 1);
    const std::vector<uint8_t> dib = BuildDib1(layer);
    // 40 header bytes and two 4-byte palette entries make 48. Thirteen bits need 2 bytes, padded
    // to 4 in each of the two rows.
    ASSERT_EQ(dib.size(), 48u + 2 * 4);
    EXPECT_EQ(ReadDibWord(dib.data() + 32), 2u);
    EXPECT_EQ(dib[44], 255); // entry 1 white
    EXPECT_EQ(dib[40], 0); // entry 0 black
    // DIB row 1 is image row 0.
    EXPECT_EQ(dib[48 + 4 + 0], 0xff);
    EXPECT_EQ(dib[48 + 4 + 1], 0x03);
    // Pixel 1 alone is 0x02 as stored, 0x40 reversed and 0xbf inverted. A set pixel thus ends up
    // as index 0, the black entry.
    EXPECT_EQ(dib[48 + 0], 0xbf);

    ASSERT_TRUE(CopyImage1ToClipboard(layer));
    CImage1 image;
    int32_t depth = 0;
    ASSERT_TRUE(PasteImageFromClipboard(nullptr, nullptr, &image, depth));
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(image.GetPixel(8, 0), 1);
    EXPECT_EQ(image.GetPixel(12, 0), 1);
    EXPECT_EQ(image.GetPixel(7, 0), 0);
    EXPECT_EQ(image.GetPixel(1, 1), 1);
    EXPECT_EQ(image.GetPixel(0, 1), 0);
}

// Other programs' images: 24 bits become opaque, 32 bits keep the fourth
// byte even when it is 0 everywhere, 1 bit takes ink from the darker
// palette colour, and depths the program has no layer for are refused.
TEST(ClipboardImage, ForeignImagesPasteByTheirDepth)
{
    struct Case {
        const char* name;
        uint16_t bits;
        std::vector<uint32_t> palette;
        std::vector<uint8_t> row;
        bool ok;
        int32_t depth;
        uint32_t pixel0; // 32: the word; 8: the value; 1: the bit
    } const cases[] = {
        { "24 bits", 24, {}, { 0x10, 0x20, 0x30, 0x40, 0x50, 0x60 }, true, 32, 0xff302010u },
        { "32 bits, alpha 0", 32, {}, { 0x10, 0x20, 0x30, 0x00, 0x11, 0x22, 0x33, 0x00 }, true, 32, 0x00302010u },
        { "32 bits, alpha 0x7f", 32, {}, { 0x10, 0x20, 0x30, 0x7f, 0, 0, 0, 0 }, true, 32, 0x7f302010u },
        { "1 bit, white first", 1, { 0xffffff, 0x000000 }, { 0x80 }, true, 1, 1 },
        { "1 bit, black first", 1, { 0x000000, 0xffffff }, { 0x80 }, true, 1, 0 },
        { "8 bits, grey palette", 8, { 0x000000, 0x404040 }, { 1, 0 }, true, 8, 255 - 0x40 },
        { "4 bits", 4, std::vector<uint32_t>(16, 0), { 0x12 }, false, 0, 0 },
    };
    for (const Case& c : cases) {
        FakeClipboard clipboard;
        BmpFixture bmp;
        bmp.width = 2;
        bmp.bits = c.bits;
        bmp.palette = c.palette;
        // Follows the palette given, so the 8-bit case declares just 2 colours instead of the full
        // 256.
        bmp.colorsUsed = static_cast<uint32_t>(c.palette.size());
        bmp.rows = { c.row };
        clipboard.contents[kClipboardBmpType] = Bytes(bmp.Build());
        EXPECT_FALSE(IsClipboardImageOurs()) << c.name;
        CImage32 colour;
        CImage8 grey;
        CImage1 bits;
        int32_t depth = 0;
        EXPECT_EQ(PasteImageFromClipboard(&colour, &grey, &bits, depth), c.ok) << c.name;
        // For the refused 4-bit image this shows that depth keeps the 0 it was given.
        EXPECT_EQ(depth, c.depth) << c.name;
        if (c.depth == 32) {
            EXPECT_EQ(*colour.PixelPtr(0, 0), c.pixel0) << c.name;
        } else if (c.depth == 8) {
            EXPECT_EQ(*grey.PixelPtr(0, 0), c.pixel0) << c.name;
        } else if (c.depth == 1) {
            EXPECT_EQ(bits.GetPixel(0, 0), c.pixel0) << c.name;
        }
    }
}

// Without .bmp data the PNG is read; an absent target still reports the
// depth.
TEST(ClipboardImage, PngIsReadWhenThereIsNoBmp)
{
    FakeClipboard clipboard;
    CImage32 source;
    source.Resize(3, 2);
    source.Operate(0, 0);
    *source.PixelPtr(2, 1) = 0x80112233u;
    std::vector<uint8_t> png;
    ASSERT_TRUE(EncodePngBytes(source, png));
    clipboard.contents[kClipboardPngType] = png;
    EXPECT_TRUE(IsClipboardImageAvailable());
    CImage32 image;
    int32_t depth = 0;
    ASSERT_TRUE(PasteImageFromClipboard(&image, nullptr, nullptr, depth));
    EXPECT_EQ(depth, 32);
    EXPECT_EQ(*image.PixelPtr(2, 1), 0x80112233u);
    EXPECT_EQ(*image.PixelPtr(0, 0), 0u);
    // Reset so that the 32 checked next can only come from the second call, which has no image to
    // fill.
    depth = 0;
    EXPECT_TRUE(PasteImageFromClipboard(nullptr, nullptr, nullptr, depth));
    EXPECT_EQ(depth, 32);
}

TEST(ClipboardImage, RecordsAreCheckedBeforeTheirPayloadIsTaken)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> block;
        bool ok;
        std::string payload;
    } const cases[] = {
        { "image", Record(0xff0000, 0, ""), true, "" },
        { "objects", Record(100, 3, "abc"), true, "abc" },
        { "payload past the block", Record(100, 4, "abc"), false, "" },
        { "negative payload", Record(101, -1, "abc"), false, "" },
        { "wrong magic", Record(100, 0, "", "KILM"), false, "" },
        { "short block", std::vector<uint8_t> { 'K', 'I', 'L', 'N', 0, 0 }, false, "" },
    };
    for (const Case& c : cases) {
        TClipboardMarker marker;
        std::vector<uint8_t> payload;
        EXPECT_EQ(ReadClipboardRecord(c.block.data(), c.block.size(), marker, &payload), c.ok) << c.name;
        // The payload is compared only after success; what a refused read leaves in it is not part
        // of the contract tested here.
        if (c.ok) {
            EXPECT_EQ(std::string(payload.begin(), payload.end()), c.payload) << c.name;
        }
    }
}

TEST(ClipboardImage, OnlyAnImageCopiedHereIsOurs)
{
    FakeClipboard clipboard;
    EXPECT_FALSE(IsClipboardImageAvailable());
    EXPECT_FALSE(IsClipboardImageOurs());

    TClipboardMarker objects;
    objects.type = 100;
    objects.payloadSize = 5;
    const uint8_t payload[] = { 1, 2, 3, 4, 5 };
    // The last argument says whether the clipboard is emptied first. This record carries the
    // program's own magic and still isn't an image of ours, because its type is 100.
    ASSERT_TRUE(PutClipboardRecord(objects, payload, true));
    EXPECT_FALSE(IsClipboardImageOurs());
    TClipboardMarker read;
    std::vector<uint8_t> got;
    ASSERT_TRUE(GetClipboardRecord(read, &got));
    EXPECT_EQ(read.type, 100);
    EXPECT_EQ(got, std::vector<uint8_t>(payload, payload + 5));

    CImageTile8 layer;
    layer.Resize(2, 2);
    ASSERT_TRUE(CopyImage8ToClipboard(layer));
    EXPECT_TRUE(IsClipboardImageOurs());
    // Another program replaces the contents.
    ASSERT_TRUE(CopyTextToClipboard("plain"));
    EXPECT_FALSE(IsClipboardImageOurs());
    EXPECT_FALSE(IsClipboardImageAvailable());

    // A record added without emptying keeps the image beside it.
    ASSERT_TRUE(CopyImage8ToClipboard(layer));
    // The new record takes the place of the one that marked the image as ours, so the image can
    // still be pasted but now counts as foreign.
    ASSERT_TRUE(PutClipboardRecord(objects, nullptr, false));
    EXPECT_TRUE(IsClipboardImageAvailable());
    EXPECT_FALSE(IsClipboardImageOurs());
    ClearClipboard();
    EXPECT_FALSE(IsClipboardImageAvailable());
}

TEST(ClipboardImage, XmlTextIsRecognised)
{
    FakeClipboard clipboard;
    EXPECT_FALSE(IsClipboardXmlText());
    ASSERT_TRUE(CopyTextToClipboard("<VL><S kind=\"1\"/></VL>"));
    EXPECT_TRUE(IsClipboardXmlText());
    // A '<' further on in the text is not enough to make it XML.
    ASSERT_TRUE(CopyTextToClipboard("not <xml"));
    EXPECT_FALSE(IsClipboardXmlText());
    clipboard.contents[kClipboardTextType] = std::vector<uint8_t>(kMaxClipboardXmlBytes + 1, ' ');
    EXPECT_FALSE(IsClipboardXmlText());
}

TEST(ClipboardImage, AHeldClipboardRefusesEveryCall)
{
    FakeClipboard clipboard;
    // Stands for another program keeping the clipboard open: copying an image, text or a record
    // must then report failure to the caller.
    clipboard.held = true;
    CImageTile32 layer;
    layer.Resize(2, 2);
    EXPECT_FALSE(CopyImage32ToClipboard(layer));
    EXPECT_FALSE(CopyTextToClipboard("x"));
    EXPECT_FALSE(PutClipboardRecord(TClipboardMarker(), nullptr, true));
    int32_t depth = 0;
    EXPECT_FALSE(PasteImageFromClipboard(nullptr, nullptr, nullptr, depth));
}

} // namespace
} // namespace kiln
