/*
 * Builds PSD files in memory from short descriptions, runs the reader over them, and checks the
 * pages, composites, textures and thumbnails that come back, along with the input that must be
 * refused. A TFile goes through Build to become bytes, and Load or Composite wraps those bytes in
 * a CByteSource and passes them to the reader. Damaged input is made by shortening or overwriting
 * built bytes, or by writing fields straight through Psd. Other tests open files on disk from
 * other writers, so the reader is not measured only against the layout that Build produces.
 */
#include "fileio/PsdReader.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "fileio/CByteSource.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImportBudget.h"
#include "util/AppMessageBox.h"

#include "support/AnsweringBoxes.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <cstdint>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::ScratchFolder;

// Big-endian PSD bytes built by hand from the file layout.
class Psd {
public:
    // Keeps the low eight bits of v and drops the rest. The wider writers lean on this: they shift
    // the part they want into the low bits and need no masks.
    Psd& U8(uint32_t v)
    {
        bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    // High byte first, as PSD stores its numbers: 0x1234 goes out as 12 34. Signed values pass
    // through as their two's complement bits, so a left edge of -40 becomes FF FF FF D8.
    Psd& U16(uint32_t v) { return U8(v >> 8).U8(v); }
    Psd& U32(uint32_t v) { return U16(v >> 16).U16(v); }
    Psd& Text(const std::string& s)
    {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Psd& Raw(const std::vector<uint8_t>& b)
    {
        bytes.insert(bytes.end(), b.begin(), b.end());
        return *this;
    }
    std::vector<uint8_t> bytes;
};

// The fixed 26 bytes that open a PSD: signature, version 1, six reserved bytes, channel count,
// height before width, depth and mode. Depth is 8 for each mode, bitmap included, so a test that
// expects a 1-bit layer from these bytes relies on the mode.
Psd Header(uint16_t channels, uint32_t height, uint32_t width, uint16_t mode)
{
    Psd p;
    p.Text("8BPS").U16(1).U32(0).U16(0).U16(channels).U32(height).U32(width).U16(8).U16(mode);
    return p;
}

// One plane of a layer record. Ids 0, 1 and 2 are red, green and blue, -1 is alpha and -2 the
// mask. data holds one byte a pixel, row by row, and must cover the layer's whole rectangle,
// because ChannelData cuts rows out of it by width.
struct TChannel {
    int16_t id;
    std::vector<uint8_t> data; // raw plane
    bool packBits = false;
};

// The rectangle is in canvas coordinates with bottom and right exclusive, so top 5, left 7, bottom
// 15, right 27 is 20 pixels wide and 10 high. Edges may lie off the page. In flags, bit 0 protects
// alpha and bit 1 hides the layer.
struct TLayer {
    int32_t top, left, bottom, right;
    std::vector<TChannel> channels;
    std::string blendKey = "norm";
    uint8_t opacity = 255;
    uint8_t clipping = 0;
    uint8_t flags = 0;
    // When false the record states an extra length of zero, so neither the name below nor the
    // additional block is written.
    bool extra = true;
    std::string name = "L";
};

// PackBits of a row set: literal packets of up to 128 bytes.
std::vector<uint8_t> PackLiteral(const std::vector<uint8_t>& plane)
{
    std::vector<uint8_t> out;
    for (size_t i = 0; i < plane.size(); i += 128) {
        const size_t n = std::min<size_t>(128, plane.size() - i);
        // A literal packet's first byte is its length less one, so 128 bytes give 127, the largest
        // value that still means a literal. A row of 10 bytes becomes 11: a 9 and then the bytes.
        out.push_back(static_cast<uint8_t>(n - 1));
        out.insert(out.end(), plane.begin() + i, plane.begin() + i + n);
    }
    return out;
}

// The channel as stored in the file: a compression word, then either the raw plane or a table of
// packed row sizes followed by the rows. Build calls it twice for each channel, once for the
// length in the layer record and once for the data itself, so the two agree by construction.
std::vector<uint8_t> ChannelData(const TLayer& l, const TChannel& c)
{
    Psd p;
    p.U16(c.packBits ? 1 : 0);
    if (c.packBits) {
        const int32_t w = l.right - l.left, h = l.bottom - l.top;
        std::vector<std::vector<uint8_t>> rows;
        for (int32_t r = 0; r < h; ++r)
            rows.push_back(PackLiteral(std::vector<uint8_t>(c.data.begin() + r * w, c.data.begin() + (r + 1) * w)));
        // The size table covers all rows before the first packed byte. For a 10 x 6 channel that
        // makes 2 bytes of compression word, 12 of table and 6 rows of 11, 80 in all.
        for (const auto& row : rows)
            p.U16(static_cast<uint32_t>(row.size()));
        for (const auto& row : rows)
            p.Raw(row);
    } else {
        p.Raw(c.data);
    }
    return p.bytes;
}

// The defaults describe an RGB page of 8 x 6 with no layers and no merged planes. A test that
// expects a picture from the merged image has to fill merged itself.
struct TFile {
    uint16_t channels = 3;
    uint32_t width = 8, height = 6;
    uint16_t mode = 3;
    std::vector<uint8_t> colourData;
    Psd resources;
    std::vector<TLayer> layers;
    int16_t storedCount = 0; // 0: the number of layers
    // One entry for each channel, in file order. Nothing checks the sizes, so a bitmap gives whole
    // bytes for each row, and an empty list yields a file that states a page but holds no pixels
    // for it.
    std::vector<std::vector<uint8_t>> merged; // raw planes of the merged image
};

// Writes the sections in the order PSD fixes: header, colour data, resources, layers, merged
// image. Each inner part is built in its own Psd first, because its length has to stand in front
// of its bytes.
std::vector<uint8_t> Build(const TFile& f)
{
    Psd p = Header(f.channels, f.height, f.width, f.mode);
    p.U32(static_cast<uint32_t>(f.colourData.size())).Raw(f.colourData);
    p.U32(static_cast<uint32_t>(f.resources.bytes.size())).Raw(f.resources.bytes);
    Psd info;
    if (!f.layers.empty()) {
        // A stored count of -3 goes out as FF FD. PSD allows a negative count, whose magnitude is
        // the number of layers, and the loop below writes the records of f.layers whatever the
        // count says.
        info.U16(static_cast<uint16_t>(f.storedCount != 0 ? f.storedCount : f.layers.size()));
        for (const TLayer& l : f.layers) {
            info.U32(l.top).U32(l.left).U32(l.bottom).U32(l.right).U16(static_cast<uint16_t>(l.channels.size()));
            // The length in the record includes the two-byte compression word, so a raw 2 x 2
            // plane is stated as 6 bytes.
            for (const TChannel& c : l.channels)
                info.U16(static_cast<uint16_t>(c.id)).U32(static_cast<uint32_t>(ChannelData(l, c).size()));
            // After the blend key come opacity, clipping, flags and one filler byte, four bytes
            // together, so that the extra length starts where the format expects it.
            info.Text("8BIM").Text(l.blendKey).U8(l.opacity).U8(l.clipping).U8(l.flags).U8(0);
            if (!l.extra) {
                info.U32(0);
                continue;
            }
            Psd extra;
            // Two zero lengths stand for an empty mask block and empty blending ranges. The name
            // follows as a length byte and its characters.
            extra.U32(0).U32(0).U8(static_cast<uint8_t>(l.name.size())).Text(l.name);
            // The length byte, name and padding together must fill a multiple of four. The nine
            // taken off are the two lengths and the name's length byte, which leaves the padding
            // written so far. "L" makes 2 bytes and gets 2 more; a name of three UTF-8 bytes makes
            // 4 and gets none.
            while ((1 + l.name.size() + (extra.bytes.size() - 9 - l.name.size())) % 4 != 0)
                extra.U8(0);
            // One additional-information block, passed over.
            extra.Text("8BIM").Text("luni").U32(4).U32(0x12345678);
            info.U32(static_cast<uint32_t>(extra.bytes.size())).Raw(extra.bytes);
        }
        // Pixel data follows only after the last record, in the same order of layers and channels.
        // Records give lengths and no offsets, so another order here would hand each channel the
        // wrong bytes.
        for (const TLayer& l : f.layers)
            for (const TChannel& c : l.channels)
                info.Raw(ChannelData(l, c));
        Psd section;
        section.U32(static_cast<uint32_t>(info.bytes.size())).Raw(info.bytes);
        p.U32(static_cast<uint32_t>(section.bytes.size())).Raw(section.bytes);
    } else {
        p.U32(0);
    }
    // Compression word 0: the merged planes are raw. It is written even when merged is empty, so
    // such a file ends just after it.
    p.U16(0);
    for (const auto& plane : f.merged)
        p.Raw(plane);
    return p.bytes;
}

// system stands before doc because members are constructed in order and destroyed in reverse: the
// engine holds a pointer to the system, which must outlive it.
struct Loaded {
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    bool ok = false;
};

// Leaves the reader's answer in out.ok and asserts nothing, so the same helper serves the files
// that must open and those that must be refused. The result is an out parameter, which lets the
// engine stay where it was constructed.
void Load(Loaded& out, const std::vector<uint8_t>& bytes, bool ignoreColour = false, bool reduce = false)
{
    CByteSource source;
    source.OpenSpan(bytes.data(), bytes.size());
    out.ok = ReadPsdDocument(source, out.doc, reduce, ignoreColour, nullptr);
}

std::vector<uint8_t> Plane(int32_t w, int32_t h, uint8_t v)
{
    return std::vector<uint8_t>(static_cast<size_t>(w) * h, v);
}

// Files without layer records, where the page's single layer has to come from the merged image.
// Pixels are set at places with unequal x and y, so swapped axes or a wrong row length show.
TEST(PsdReader, MergedImageOfEachColourMode)
{
    // Grey: 255 - grey ink at 8 bits.
    {
        TFile f;
        f.channels = 1;
        f.mode = 1;
        std::vector<uint8_t> grey = Plane(8, 6, 200);
        // Pixel (5, 3) of a page 8 wide. Its grey of 10 comes back as 255 - 10 = 245 ink, and the
        // untouched 200 as 55.
        grey[3 * 8 + 5] = 10;
        f.merged = { grey };
        Loaded l;
        Load(l, Build(f));
        ASSERT_TRUE(l.ok);
        ASSERT_EQ(l.doc.GetLayerCount(), 1);
        const CMangaLayer& layer = *l.doc.GetLayer(0);
        EXPECT_EQ(layer.kind, TLayerKind::Bits8);
        EXPECT_EQ(layer.pixels8.GetPixel(5, 3), 245);
        EXPECT_EQ(layer.pixels8.GetPixel(2, 1), 55);
    }
    // Bitmap: rows of packed bits, leftmost pixel in the top bit; set is black.
    {
        TFile f;
        f.channels = 1;
        f.mode = 0;
        f.width = 10;
        // Ten pixels need two bytes a row, the last six bits being padding. x = 9 is therefore the
        // second bit of the second byte, 0x40.
        std::vector<uint8_t> bits(2 * 6, 0);
        bits[2 * 4] = 0x80; // (0, 4)
        bits[2 * 4 + 1] = 0x40; // (9, 4)
        f.merged = { bits };
        Loaded l;
        Load(l, Build(f));
        ASSERT_TRUE(l.ok);
        const CMangaLayer& layer = *l.doc.GetLayer(0);
        EXPECT_EQ(layer.kind, TLayerKind::Bits1);
        EXPECT_EQ(layer.pixels1.GetPixel(0, 4), 1);
        EXPECT_EQ(layer.pixels1.GetPixel(9, 4), 1);
        EXPECT_EQ(layer.pixels1.GetPixel(1, 4), 0);
        EXPECT_EQ(layer.pixels1.GetPixel(0, 3), 0);
    }
    // Indexed: through the palette, opaque.
    {
        TFile f;
        f.channels = 1;
        f.mode = 2;
        // The palette is three tables of 256 bytes, all reds, then all greens, then all blues, so
        // entry 7 sits at 7, 256 + 7 and 512 + 7.
        f.colourData.assign(768, 0);
        f.colourData[7] = 0x11;
        f.colourData[256 + 7] = 0x22;
        f.colourData[512 + 7] = 0x33;
        std::vector<uint8_t> index = Plane(8, 6, 0);
        index[2 * 8 + 6] = 7;
        f.merged = { index };
        Loaded l;
        Load(l, Build(f));
        ASSERT_TRUE(l.ok);
        const CMangaLayer& layer = *l.doc.GetLayer(0);
        EXPECT_EQ(layer.kind, TLayerKind::Bits32);
        EXPECT_EQ(layer.pixels32.GetPixel(6, 2), 0xFF112233u);
        EXPECT_EQ(layer.pixels32.GetPixel(0, 0), 0xFF000000u);
    }
    // RGB: planes red, green, blue, opaque.
    {
        TFile f;
        f.merged = { Plane(8, 6, 0x40), Plane(8, 6, 0x80), Plane(8, 6, 0xC0) };
        Loaded l;
        Load(l, Build(f));
        ASSERT_TRUE(l.ok);
        EXPECT_EQ(l.doc.GetLayer(0)->pixels32.GetPixel(7, 5), 0xFF4080C0u);
    }
}

// A page 60 x 40 with a red rectangle layer.
TLayer RedLayer(int32_t top, int32_t left, int32_t bottom, int32_t right)
{
    const int32_t w = right - left, h = bottom - top;
    return { top, left, bottom, right, { { 0, Plane(w, h, 255) }, { 1, Plane(w, h, 0) }, { 2, Plane(w, h, 0) } } };
}

// Three records that differ in as many fields as possible, so each expectation below points to one
// field. The pixel checks sit on both sides of a rectangle's edges, where an error of one in
// position or size shows.
TEST(PsdReader, LayerRecords)
{
    TFile f;
    f.width = 60;
    f.height = 40;
    // Bottom: three channels with a black pixel; opaque over its rectangle.
    TLayer base = RedLayer(5, 7, 15, 27);
    // Turns the top left pixel from red to black. With all three samples at zero it must still
    // count as a painted pixel and not as an empty one.
    base.channels[0].data[0] = 0;
    base.blendKey = "mul ";
    base.name = "底";
    // Four channels, alpha from -1, and a mask channel that is ignored.
    TLayer glass { 20, 30, 26, 40,
        { { -1, Plane(10, 6, 100) }, { 0, Plane(10, 6, 10) }, { 1, Plane(10, 6, 20) }, { 2, Plane(10, 6, 30) },
            { -2, Plane(10, 6, 255) } } };
    glass.blendKey = "lddg";
    glass.opacity = 128;
    glass.clipping = 1;
    glass.flags = 2;
    // Only the channel with id 0 is packed, its neighbours staying raw, so compression has to be
    // read for each channel and not once for the layer.
    glass.channels[1].packBits = true;
    // Off the left edge, with no extra data.
    TLayer left = RedLayer(10, -40, 14, 10);
    // Marks go into the green plane, which is otherwise zero. Rows are 50 wide and start at x =
    // -40, so index 3 is canvas x = 3 - 40 = -37, and index 45 of row 2 is x = 5, y = 10 + 2 = 12.
    left.channels[1].data[3 + 0 * 50] = 77; // file (3, 0): canvas (-37, 10)
    left.channels[1].data[45 + 2 * 50] = 99; // file (45, 2): canvas (5, 12)
    left.flags = 1;
    left.extra = false;
    left.blendKey = "scrn";
    f.layers = { base, glass, left };
    f.storedCount = -3;
    Loaded l;
    Load(l, Build(f));
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.doc.GetLayerCount(), 3);

    const CMangaLayer& b = *l.doc.GetLayer(0);
    EXPECT_EQ(b.prop.name, "底");
    // Modes the page has come with their keys; the others are normal.
    EXPECT_EQ(b.prop.mode, TLayerBlendMode::Multiply);
    EXPECT_EQ(b.pixels32.GetPixel(7, 5), 0xFF000000u) << "black kept, made opaque";
    EXPECT_EQ(b.pixels32.GetPixel(8, 5), 0xFFFF0000u);
    EXPECT_EQ(b.pixels32.GetPixel(26, 14), 0xFFFF0000u);
    EXPECT_EQ(b.pixels32.GetPixel(27, 14), 0u);
    EXPECT_EQ(b.pixels32.GetPixel(6, 5), 0u);
    EXPECT_TRUE(b.prop.visible);

    const CMangaLayer& g = *l.doc.GetLayer(1);
    // Alpha 100 is 0x64 and the colours 10, 20 and 30 are 0A, 14 and 1E. The colour bytes come
    // back unscaled by the alpha, and the mask's 255 leaves no trace.
    EXPECT_EQ(g.pixels32.GetPixel(31, 21), 0x640A141Eu);
    EXPECT_EQ(g.prop.alpha, 128);
    EXPECT_EQ(g.prop.mode, TLayerBlendMode::Add);
    EXPECT_TRUE(g.prop.clipping);
    // Flag value 2 hides the layer and leaves its alpha unprotected; the layer below carries flag
    // 1, with the opposite result on both.
    EXPECT_FALSE(g.prop.visible);
    EXPECT_FALSE(g.prop.protectAlpha);

    const CMangaLayer& e = *l.doc.GetLayer(2);
    EXPECT_TRUE(e.prop.visible);
    EXPECT_TRUE(e.prop.protectAlpha);
    EXPECT_FALSE(e.prop.clipping);
    EXPECT_EQ(e.prop.mode, TLayerBlendMode::Normal);
    EXPECT_NE(e.prop.name, "L") << "no extra data keeps the default name";
    // Canvas (x, y) is layer pixel (x - ofsx, y - ofsy).
    const auto at = [&](int32_t x, int32_t y) { return e.pixels32.GetPixel(x - e.prop.ofsx, y - e.prop.ofsy); };
    // The red of 255 and the mark of 77, which is 0x4D, at a place left of the page: pixels
    // outside the canvas are kept and not cropped.
    EXPECT_EQ(at(-37, 10), 0xFFFF4D00u);
    EXPECT_EQ(at(5, 12), 0xFFFF6300u);
    EXPECT_EQ(at(9, 13), 0xFFFF0000u);
    EXPECT_EQ(at(10, 13), 0u);
    // The layer's origin has to lie at or left of the rectangle's edge. It is a bound because the
    // offset may go further left than -40.
    EXPECT_LE(e.prop.ofsx, -40);

    // Without a layer-state resource the top layer is active.
    EXPECT_EQ(l.doc.GetActiveLayerIndex(), 2);
}

// Resolution is stored as 16.16 fixed point for each direction and read as one dpi. Equal values
// of 300 give 300, and 72 by 144 gives their mean, (72 + 144) / 2 = 108. A stated zero falls back
// to 600.
TEST(PsdReader, ResourcesSetResolutionAndActiveLayer)
{
    struct Case {
        uint32_t hRes, vRes;
        bool layerState;
        int32_t dpi, active;
    };
    for (const Case c : { Case { 300u << 16, 300u << 16, true, 300, 0 }, Case { 0, 0, false, 600, 1 },
             Case { 72u << 16, 144u << 16, false, 108, 1 } }) {
        TFile f;
        Psd& r = f.resources;
        // A block the reader passes over, with an odd name and odd data.
        r.Text("8BIM").U16(1039).U8(1).Text("x").U32(3).Text("abc").U8(0);
        // Resource 1005 with an empty name, which takes two zero bytes: the length and its
        // padding. Its 16 bytes are the horizontal value with two words after it, then the
        // vertical value with two more.
        r.Text("8BIM").U16(1005).U8(0).U8(0).U32(16).U32(c.hRes).U16(1).U16(1).U32(c.vRes).U16(1).U16(1);
        if (c.layerState)
            r.Text("8BIM").U16(1024).U8(0).U8(0).U32(2).U16(0);
        // Two layers are needed for the active index to mean anything: with a state resource
        // holding 0 the lower one is active, without it the top one, index 1.
        f.layers = { RedLayer(0, 0, 2, 2), RedLayer(1, 1, 3, 3) };
        Loaded l;
        Load(l, Build(f));
        ASSERT_TRUE(l.ok) << c.dpi;
        EXPECT_EQ(l.doc.GetDPI(), c.dpi);
        EXPECT_EQ(l.doc.GetActiveLayerIndex(), c.active) << c.dpi;
    }
}

// Darkness becomes the alpha of black ink, scaled by the alpha the pixel had. White gives nothing,
// an opaque 128 gives 255 - 128 = 127 or 0x7F, and black at alpha 200 keeps its 200 or 0xC8.
TEST(PsdReader, IgnoreColourTurnsPixelsIntoInk)
{
    TFile f;
    TLayer layer { 0, 0, 1, 3,
        { { -1, { 255, 255, 200 } }, { 0, { 255, 128, 0 } }, { 1, { 255, 128, 0 } }, { 2, { 255, 128, 0 } } } };
    f.layers = { layer };
    Loaded l;
    Load(l, Build(f), true);
    ASSERT_TRUE(l.ok);
    const CImageTile32& p = l.doc.GetLayer(0)->pixels32;
    EXPECT_EQ(p.GetPixel(0, 0), 0u);
    EXPECT_EQ(p.GetPixel(1, 0), 0x7F000000u);
    EXPECT_EQ(p.GetPixel(2, 0), 0xC8000000u);
}

TEST(PsdReader, ReducesLayersOfOneColour)
{
    TFile f;
    f.layers = { RedLayer(1, 2, 4, 6) };
    Loaded l;
    Load(l, Build(f), false, true);
    ASSERT_TRUE(l.ok);
    // The layer is flat red, so full 32-bit pixels are not needed. The test leaves open which
    // smaller kind the reader picks.
    EXPECT_NE(l.doc.GetLayer(0)->kind, TLayerKind::Bits32);
}

// A header byte above 127 is a run of 257 less its value: 0xFE repeats the next byte 3 times, and
// 0x80 is taken as a run of 129. Other headers are literals of their value plus one, so 1 copies
// the two bytes 7 and 8. A packet that overruns the count or the stream is refused whole, and none
// of it is written.
TEST(PsdReader, PackBits)
{
    struct Case {
        std::vector<uint8_t> stream;
        int64_t count;
        bool ok;
        std::vector<uint8_t> expect;
    };
    std::vector<uint8_t> run129(129, 9);
    const Case cases[] = {
        { { 0x80, 9 }, 129, true, run129 },
        { { 0xFE, 5, 1, 7, 8 }, 5, true, { 5, 5, 5, 7, 8 } },
        // A run past the count writes nothing beyond it.
        { { 0xFE, 5 }, 2, false, { 0, 0 } },
        { { 2, 1, 2, 3 }, 2, false, { 0, 0 } },
        // The stream ends early.
        { { 3, 1, 2 }, 4, false, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        CByteSource source;
        source.OpenSpan(c.stream.data(), c.stream.size());
        // Four zero bytes beyond the count act as a guard; the last loop finds a packet that
        // spilled over its end.
        std::vector<uint8_t> plane(static_cast<size_t>(c.count) + 4, 0);
        EXPECT_EQ(DecodePackBits(source, plane.data(), c.count), c.ok) << c.count;
        for (size_t i = 0; i < c.expect.size(); ++i)
            EXPECT_EQ(plane[i], c.expect[i]) << c.count << " @" << i;
        for (size_t i = static_cast<size_t>(c.count); i < plane.size(); ++i)
            EXPECT_EQ(plane[i], 0) << "written past the count";
    }
}

TEST(PsdReader, BadFilesAreRefused)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const auto headerOnly
        = [](uint16_t channels, uint32_t h, uint32_t w, uint16_t mode) { return Header(channels, h, w, mode).bytes; };
    const auto withLayer = [](TLayer layer) {
        TFile f;
        f.layers = { layer };
        return Build(f);
    };
    TFile big;
    big.width = 32761;
    TFile cmyk;
    cmyk.mode = 4;
    std::vector<uint8_t> truncated = withLayer(RedLayer(0, 0, 4, 4));
    // The file ends in 56 bytes of pixel data: three channels of 2 + 16 bytes and the merged
    // compression word. Losing 30 takes that word, the blue channel and 10 bytes of the green,
    // while the stated lengths stay as they were.
    truncated.resize(truncated.size() - 30);
    std::vector<uint8_t> hugeRect = withLayer(RedLayer(0, 0, 2, 2));
    // The bottom of the one record (offset: header 26, three lengths, layer
    // section 8, count 2, top 4) grows to 30000 x 30000 within a small file.
    const size_t rect = 26 + 4 + 4 + 4 + 4 + 2;
    // Bottom and right become 00 00 75 30, which is 30000. The channel lengths still say 6 bytes
    // each, so the rectangle asks for far more pixels than the file has.
    hugeRect[rect + 8] = 0x00;
    hugeRect[rect + 9] = 0x00;
    hugeRect[rect + 10] = 0x75;
    hugeRect[rect + 11] = 0x30;
    hugeRect[rect + 12] = 0x00;
    hugeRect[rect + 13] = 0x00;
    hugeRect[rect + 14] = 0x75;
    hugeRect[rect + 15] = 0x30;
    std::vector<uint8_t> negativeRect = withLayer(RedLayer(0, 0, 2, 2));
    // Only the high byte changes: bottom goes from 00 00 00 02 to FF 00 00 02, which is negative
    // as a signed number and lies above the top of 0.
    negativeRect[rect + 8] = 0xFF; // bottom -> far negative
    Psd negativeResources = Header(3, 6, 8, 3);
    // An empty colour section, then a resource length of FF FF FF F0, which is -16 when read as a
    // signed number.
    negativeResources.U32(0).U32(0xFFFFFFF0u);
    Psd overlongResource = Header(3, 6, 8, 3);
    // The stated 12 bytes cover just the block's own header: signature, id, empty name and data
    // length. That length then claims 0x7FFFFFFF bytes in a file that has already ended.
    overlongResource.U32(0).U32(12).Text("8BIM").U16(1005).U8(0).U8(0).U32(0x7FFFFFFF);
    Psd manyChannels = Header(65535, 6, 8, 3);
    // At 8 x 6 pixels, 65535 raw planes would take 3,145,680 bytes, against the 100 present.
    manyChannels.U32(0).U32(0).U32(0).U16(0).Raw(std::vector<uint8_t>(100, 1));
    std::vector<uint8_t> cut = headerOnly(3, 6, 8, 3);
    // Twenty of the 26 header bytes, so the file stops halfway through the width.
    cut.resize(20);
    const Case cases[] = {
        { "empty", {} },
        { "header cut", cut },
        { "CMYK", Build(cmyk) },
        { "zero width", headerOnly(3, 6, 0, 3) },
        { "width past the limit", Build(big) },
        { "ends in the channel data", truncated },
        { "layer of 30000 x 30000 in a small file", hugeRect },
        { "negative layer height", negativeRect },
        { "negative resources length", negativeResources.bytes },
        { "resource longer than the file", overlongResource.bytes },
        { "65535 channels of merged image", manyChannels.bytes },
    };
    for (const Case& c : cases) {
        Loaded l;
        Load(l, c.bytes);
        EXPECT_FALSE(l.ok) << c.name;
    }
}

struct Fixture {
    const char* file;
    int32_t layers;
    TLayerKind kind;
    int32_t width, height;
};

// Files written by ImageMagick: layered RGB with and without PackBits, and
// the merged image of grey, indexed and bitmap files.
TEST(PsdReader, FilesFromAnotherWriter)
{
    // The kind is checked on the lowest layer. The grey and indexed files come back in 32 bits,
    // unlike the grey file without layers built above, which gives an 8-bit layer.
    const Fixture fixtures[] = {
        { "im_layers_rle.psd", 2, TLayerKind::Bits32, 40, 30 },
        { "im_layers_raw.psd", 2, TLayerKind::Bits32, 40, 30 },
        { "im_grey.psd", 1, TLayerKind::Bits32, 16, 12 },
        { "im_indexed.psd", 1, TLayerKind::Bits32, 16, 12 },
        { "im_bitmap.psd", 1, TLayerKind::Bits1, 19, 9 },
    };
    for (const Fixture& fx : fixtures) {
        CMangaSystem system;
        CMangaEngine doc(nullptr, &system);
        const std::string path = std::string(PW_TEST_DATA) + "/fileio/psd/" + fx.file;
        ASSERT_TRUE(ReadPsdDocument(path, doc, false, false, nullptr)) << fx.file;
        EXPECT_EQ(doc.GetLayerCount(), fx.layers) << fx.file;
        EXPECT_EQ(doc.width, fx.width) << fx.file;
        EXPECT_EQ(doc.height, fx.height) << fx.file;
        EXPECT_EQ(doc.GetLayer(0)->kind, fx.kind) << fx.file;
    }
    // The layered files: the background is only the merged image; layers
    // are a red 20 x 10 at (5, 7) and a blue 10 x 12 at (25, 15). Their
    // PackBits rows end in a no-op byte the row table steps over.
    for (const char* file : { "im_layers_rle.psd", "im_layers_raw.psd" }) {
        CMangaSystem system;
        CMangaEngine doc(nullptr, &system);
        ASSERT_TRUE(ReadPsdDocument(std::string(PW_TEST_DATA) + "/fileio/psd/" + file, doc, false, false, nullptr));
        ASSERT_EQ(doc.GetLayerCount(), 2);
        EXPECT_EQ(doc.GetLayer(0)->pixels32.GetPixel(5, 7), 0xFFFF0000u) << file;
        EXPECT_EQ(doc.GetLayer(0)->pixels32.GetPixel(4, 7), 0u) << file;
        // The blue layer covers x from 25 to 34 and y from 15 to 26, so (34, 26) is its last pixel
        // and (35, 26) is already outside. The red layer is tested at its first corner in the same
        // way.
        EXPECT_EQ(doc.GetLayer(1)->pixels32.GetPixel(34, 26), 0xFF0000FFu) << file;
        EXPECT_EQ(doc.GetLayer(1)->pixels32.GetPixel(35, 26), 0u) << file;
    }
    CMangaSystem system;
    CMangaEngine grey(nullptr, &system);
    ASSERT_TRUE(ReadPsdDocument(std::string(PW_TEST_DATA) + "/fileio/psd/im_grey.psd", grey, false, false, nullptr));
    // A one-channel layer record: white at the top, black at the bottom.
    EXPECT_EQ(grey.GetLayer(0)->pixels32.GetPixel(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(grey.GetLayer(0)->pixels32.GetPixel(3, 11), 0xFF000000u);
    // Indexed: the merged image through the palette, not the record's
    // indices as grey.
    CMangaEngine indexed(nullptr, &system);
    ASSERT_TRUE(
        ReadPsdDocument(std::string(PW_TEST_DATA) + "/fileio/psd/im_indexed.psd", indexed, false, false, nullptr));
    const uint32_t top = indexed.GetLayer(0)->pixels32.GetPixel(0, 0);
    const uint32_t bottom = indexed.GetLayer(0)->pixels32.GetPixel(0, 11);
    EXPECT_GT((top >> 16) & 255, 200u) << std::hex << top;
    EXPECT_LT(top & 255, 60u) << std::hex << top;
    EXPECT_GT(bottom & 255, 200u) << std::hex << bottom;
    EXPECT_TRUE(IsPsdGreyscale(std::string(PW_TEST_DATA) + "/fileio/psd/im_grey.psd"));
    EXPECT_FALSE(IsPsdGreyscale(std::string(PW_TEST_DATA) + "/fileio/psd/im_indexed.psd"));
}

// Written by tests/data/fileio/psd/make_python_psd.py with the standard
// library: 12 x 8 at 150 dpi, the lower layer active, the upper hidden.
TEST(PsdReader, FileFromAPythonScript)
{
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    ASSERT_TRUE(
        ReadPsdDocument(std::string(PW_TEST_DATA) + "/fileio/psd/python_layers.psd", doc, false, false, nullptr));
    ASSERT_EQ(doc.GetLayerCount(), 2);
    EXPECT_EQ(doc.GetDPI(), 150);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0);
    const CMangaLayer& base = *doc.GetLayer(0);
    EXPECT_EQ(base.prop.name, "base");
    EXPECT_EQ(base.prop.alpha, 200);
    EXPECT_TRUE(base.prop.visible);
    // Layer pixel (3, 2) of a record at (2, 1): red 10 x 3, green 20 x 2.
    EXPECT_EQ(base.pixels32.GetPixel(5, 3), 0xFF1E284Du);
    EXPECT_EQ(base.pixels32.GetPixel(1, 3), 0u);
    const CMangaLayer& upper = *doc.GetLayer(1);
    EXPECT_EQ(upper.prop.name, "影");
    EXPECT_FALSE(upper.prop.visible);
    EXPECT_EQ(upper.pixels32.GetPixel(5, 7), 0x8000FF00u);
    EXPECT_EQ(upper.pixels32.GetPixel(6, 7) >> 24, 0u);
}

// Returns the loader's answer and leaves image as the loader left it, so a caller can pass in a
// picture of known size and see whether a refusal resized it.
bool Composite(const std::vector<uint8_t>& bytes, CImage32& image)
{
    CByteSource source;
    source.OpenSpan(bytes.data(), bytes.size());
    return LoadPsdComposite(source, image);
}

// A page above the import budget is refused before anything of its size is
// made, on the page road and the composite road, with the message naming
// its size; a grey page of the same sides is a quarter of it and passes the
// budget (here failing only for its missing pixels), but not as a colour
// composite.
TEST(PsdLoads, PagesAboveTheImportBudgetAreRefusedWithTheirSize)
{
    test::AnsweringBoxes boxes(kResultOk);
    SetMessageBoxBackend(&boxes);
    {
        // The budget is 16 MB. The colour page needs 3000 x 2000 x 4 = 24,000,000 bytes, about 23
        // MB; the grey one takes a quarter of that, about 6 MB.
        const CImportBudgetScope budget(int64_t { 16 } << 20, false);
        TFile rgb;
        rgb.width = 3000;
        rgb.height = 2000;
        Loaded page;
        Load(page, Build(rgb));
        EXPECT_FALSE(page.ok);
        EXPECT_NE(page.doc.width, 3000);
        // The odd little size is a marker: a width still at 3 after the refusal shows that the
        // picture was not remade first.
        CImage32 image(3, 2);
        EXPECT_FALSE(Composite(Build(rgb), image));
        EXPECT_EQ(image.width, 3);
        // One message from the page and one from the composite. The count stays at two through the
        // grey page and the grey texture, which separates a refusal for missing pixels from one by
        // the budget.
        ASSERT_EQ(boxes.asked.size(), 2u);

        TFile grey = rgb;
        grey.channels = 1;
        grey.mode = 1;
        Loaded greyPage;
        Load(greyPage, Build(grey));
        EXPECT_EQ(boxes.asked.size(), 2u);
        // Its 8-bit texture passes too; as a composite it is held in 32
        // bits, four times its file's depth, and is judged so.
        const std::vector<uint8_t> greyBytes = Build(grey);
        CByteSource source;
        source.OpenSpan(greyBytes.data(), greyBytes.size());
        CImage8 ink(5, 4);
        EXPECT_FALSE(LoadPsdTexture(source, &ink, nullptr));
        EXPECT_EQ(boxes.asked.size(), 2u);
        EXPECT_FALSE(Composite(greyBytes, image));
        EXPECT_EQ(image.width, 3);
    }
    // The backend points at a local object, so it is detached before that object goes out of
    // scope.
    SetMessageBoxBackend(nullptr);
    // Three equal texts: the RGB page, the RGB composite and the grey composite, which is counted
    // at 32 bits and so names the same size.
    EXPECT_EQ(boxes.asked, std::vector<std::string>(3, "图像为 3000 x 2000：需要 23 MB 内存，超出导入上限 16 MB。"));
}

// A few bytes that state a page within the budget but hold none of its
// merged planes, or state no planes at all, are refused before the composite
// or texture of that size is made: the pictures keep the sizes they came
// with.
TEST(PsdLoads, MergedPlanesTheFileCannotHoldAreRefusedBeforeSizing)
{
    // The header promises three planes of 6,000,000 bytes and nothing follows the compression
    // word. No budget is set here, so it is the missing planes that have to stop the load.
    TFile rgb;
    rgb.width = 3000;
    rgb.height = 2000;
    TFile none = rgb;
    none.channels = 0; // no planes to hold: no picture either
    for (const TFile& file : { rgb, none }) {
        CImage32 image(3, 2);
        EXPECT_FALSE(Composite(Build(file), image)) << file.channels;
        EXPECT_EQ(image.width, 3);
        EXPECT_EQ(image.height, 2);
    }

    TFile grey = rgb;
    grey.channels = 1;
    grey.mode = 1;
    const std::vector<uint8_t> bytes = Build(grey);
    CByteSource source;
    source.OpenSpan(bytes.data(), bytes.size());
    CImage8 ink(5, 4);
    EXPECT_FALSE(LoadPsdTexture(source, &ink, nullptr));
    EXPECT_EQ(ink.width, 5);
    EXPECT_EQ(ink.height, 4);
}

// A raw merged image that ends early keeps the planes before the cut, as
// broken PackBits does, and the reader says it was cut; a whole one says
// nothing. Pixel (5, 3) of a 6 x 4 page.
TEST(PsdReader, RawMergedImageCutShortKeepsThePlanesBeforeTheCut)
{
    // Each plane is 24 bytes, and pixel (5, 3) is its last one, 3 x 6 + 5 = 23. Taking a single
    // byte from the end of the file therefore already reaches the blue sample of the pixel being
    // tested.
    constexpr int32_t kWidth = 6, kHeight = 4;
    std::vector<uint8_t> red(kWidth * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            red[size_t(y * kWidth + x)] = uint8_t(10 * x + 40 * y + 5);
    TFile rgb;
    rgb.width = kWidth;
    rgb.height = kHeight;
    rgb.merged = { red, Plane(kWidth, kHeight, 0x80), Plane(kWidth, kHeight, 0xC0) };
    TFile grey = rgb;
    grey.channels = 1;
    grey.mode = 1;
    grey.merged = { Plane(kWidth, kHeight, 0x30) };
    const struct {
        const char* name;
        const TFile& file;
        size_t cut; // bytes taken from the end
        bool damaged;
        uint32_t pixel; // 32-bit pixel, or 8-bit ink
    } cases[] = {
        { "RGB whole", rgb, 0, false, 0xFFAF80C0u },
        { "RGB cut in its blue plane", rgb, 1, true, 0xFFAF8000u },
        { "RGB cut in its green plane", rgb, 24 + 14, true, 0xFFAF0000u },
        { "RGB cut in its red plane", rgb, 48 + 20, true, 0u },
        { "grey whole", grey, 0, false, 255 - 0x30 },
        { "grey cut", grey, 5, true, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = Build(c.file);
        bytes.resize(bytes.size() - c.cut);
        CByteSource source;
        source.OpenSpan(bytes.data(), bytes.size());
        Loaded l;
        // Starts as the opposite of what is expected, so a reader that never sets the flag fails
        // both the whole and the cut files.
        bool damaged = !c.damaged;
        ASSERT_TRUE(ReadPsdDocument(source, l.doc, false, false, nullptr, &damaged));
        EXPECT_EQ(damaged, c.damaged);
        ASSERT_EQ(l.doc.GetLayerCount(), 1);
        const CMangaLayer& layer = *l.doc.GetLayer(0);
        EXPECT_EQ(
            layer.kind == TLayerKind::Bits32 ? layer.pixels32.GetPixel(5, 3) : layer.pixels8.GetPixel(5, 3), c.pixel);
    }
    // The composite of the picture loader keeps them the same way, over
    // the white it starts from.
    std::vector<uint8_t> bytes = Build(rgb);
    bytes.resize(bytes.size() - 24 - 14);
    CImage32 image;
    ASSERT_TRUE(Composite(bytes, image));
    // The same cut as in the second damaged case, but the lost green and blue show as FF here,
    // where the page gave 00.
    EXPECT_EQ(image.GetPixel(5, 3), 0xFFAFFFFFu);
}

// The composite loader works on a plain picture with no engine behind it. It gives 32-bit pixels
// for each mode, keeps an extra channel as alpha, and does not invert grey as the page's 8-bit
// layer does.
TEST(PsdLoads, CompositeOfEachModeWithoutAPage)
{
    struct Case {
        const char* name;
        uint16_t channels, mode;
        std::vector<std::vector<uint8_t>> planes;
        uint32_t expect; // pixel (1, 0)
    };
    // Pixel (1, 0) is the second byte of each plane: 20, 60, 100 and 140, or 14, 3C, 64 and 8C.
    // With alpha first that reads 8C143C64; for grey with alpha the second plane is the alpha,
    // giving 3C141414.
    const std::vector<uint8_t> a = { 10, 20, 30, 40 }, b = { 50, 60, 70, 80 }, c = { 90, 100, 110, 120 },
                               d = { 130, 140, 150, 160 };
    const Case cases[] = {
        { "RGB with alpha", 4, 3, { a, b, c, d }, 0x8C143C64u },
        { "RGB", 3, 3, { a, b, c }, 0xFF143C64u },
        { "grey with alpha", 2, 1, { a, b }, 0x3C141414u },
        { "grey, not inverted", 1, 1, { a }, 0xFF141414u },
    };
    for (const Case& k : cases) {
        TFile f;
        f.width = 2;
        f.height = 2;
        f.channels = k.channels;
        f.mode = k.mode;
        f.merged = k.planes;
        CImage32 image;
        ASSERT_TRUE(Composite(Build(f), image)) << k.name;
        EXPECT_EQ(image.width, 2);
        EXPECT_EQ(image.GetPixel(1, 0), k.expect) << k.name;
    }
    // Bitmap: black on white.
    TFile bits;
    bits.width = 10;
    bits.height = 1;
    bits.channels = 1;
    bits.mode = 0;
    bits.merged = { { 0x80, 0x40 } };
    CImage32 image;
    ASSERT_TRUE(Composite(Build(bits), image));
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(9, 0), 0xFF000000u);
    // CMYK is refused.
    TFile cmyk;
    cmyk.mode = 4;
    EXPECT_FALSE(Composite(Build(cmyk), image));

    // Broken PackBits: the first plane is kept, the rest stays white.
    Psd p = Header(3, 1, 4, 3);
    // Three empty sections, compression 1, and a table of three packed rows of 2 bytes each: one
    // row for each of the three channels, since the page is one pixel high.
    p.U32(0).U32(0).U32(0).U16(1).U16(2).U16(2).U16(2);
    p.U8(0xFD).U8(0x10); // four of 0x10: red
    // Header 5 asks for six literal bytes where the row has one left. Green fails there and blue
    // has no data at all, so both keep the white of FF beside the red of 0x10.
    p.U8(0x05).U8(1); // a literal running past its row
    CImage32 partial;
    ASSERT_TRUE(Composite(p.bytes, partial));
    EXPECT_EQ(partial.GetPixel(3, 0), 0xFF10FFFFu);
}

TEST(PsdLoads, TexturesAndProbes)
{
    ScratchFolder dir;
    TFile grey;
    grey.width = 3;
    grey.height = 1;
    grey.channels = 1;
    grey.mode = 1;
    grey.merged = { { 0, 100, 255 } };
    const std::vector<uint8_t> bytes = Build(grey);
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before it is opened below.
    std::ofstream(dir / "grey.psd", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    CImage8 ink;
    ASSERT_TRUE(LoadPsdTexture(dir / "grey.psd", &ink, nullptr));
    EXPECT_EQ(ink.GetPixel(0, 0), 255);
    // A texture holds ink, so the grey of 100 becomes 255 - 100 = 155, and white becomes 0.
    EXPECT_EQ(ink.GetPixel(1, 0), 155);
    EXPECT_EQ(ink.GetPixel(2, 0), 0);
    // The output the depth needs must be given.
    CImage1 bits;
    // The file needs the 8-bit output, which is null here. The 1-bit picture is not used in its
    // place.
    EXPECT_FALSE(LoadPsdTexture(dir / "grey.psd", nullptr, &bits));
    int32_t depth = 0;
    EXPECT_TRUE(ProbePsdDepth(dir / "grey.psd", depth));
    EXPECT_EQ(depth, 8);

    TFile rgb;
    const std::vector<uint8_t> colour = Build(rgb);
    std::ofstream(dir / "rgb.psd", std::ios::binary).write(reinterpret_cast<const char*>(colour.data()), colour.size());
    EXPECT_FALSE(LoadPsdTexture(dir / "rgb.psd", &ink, &bits));

    EXPECT_TRUE(ProbePsdDepth(std::string(PW_TEST_DATA) + "/fileio/psd/im_bitmap.psd", depth));
    EXPECT_EQ(depth, 1);
    CImage1 checker;
    ASSERT_TRUE(LoadPsdTexture(std::string(PW_TEST_DATA) + "/fileio/psd/im_bitmap.psd", nullptr, &checker));
    int set = 0;
    for (int32_t y = 0; y < checker.height; ++y)
        for (int32_t x = 0; x < checker.width; ++x)
            set += checker.GetPixel(x, y);
    EXPECT_GT(set, 0);
    // The page has 19 x 9 = 171 pixels. A count strictly between none and all proves that both
    // colours were read, without fixing the pattern.
    EXPECT_LT(set, 19 * 9);
    // Longer than the 26-byte header and wrong only from the fourth letter on, so it is the
    // signature and not the length that gives the file away.
    std::ofstream(dir / "not.psd") << "8BPX and more than twenty-six bytes of anything";
    EXPECT_FALSE(ProbePsdDepth(dir / "not.psd", depth));
    EXPECT_FALSE(IsPsdGreyscale(dir / "not.psd"));
}

TEST(PsdLoads, CompositesFromAnotherWriter)
{
    CImage32 image;
    // That writer's merged image is its first picture, the background.
    ASSERT_TRUE(LoadPsdComposite(std::string(PW_TEST_DATA) + "/fileio/psd/im_layers_rle.psd", image));
    EXPECT_EQ(image.width, 40);
    EXPECT_EQ(image.height, 30);
    EXPECT_EQ(image.GetPixel(1, 1), 0xFFF0E0D0u);
    EXPECT_EQ(image.GetPixel(39, 29), 0xFFF0E0D0u);
    // The same picture object is loaded again, going from 40 x 30 to the smaller grey page, and
    // must hold none of the earlier picture at the places checked.
    ASSERT_TRUE(LoadPsdComposite(std::string(PW_TEST_DATA) + "/fileio/psd/im_grey.psd", image));
    EXPECT_EQ(image.GetPixel(3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(3, 11), 0xFF000000u);
}

// An indexed file's composite takes each index through the palette's three
// tables (red, then green, then blue), each holding its own value, so a
// table read for another shows as a wrong colour.
TEST(PsdLoads, AnIndexedCompositeReadsEachChannelFromItsOwnTable)
{
    TFile f;
    f.channels = 1;
    f.mode = 2;
    f.colourData.assign(768, 0);
    const uint8_t entries[][3] = { { 0x11, 0x22, 0x33 }, { 0xF0, 0x80, 0x05 }, { 0x02, 0x9C, 0xE1 } };
    const uint8_t indices[] = { 7, 200, 255 };
    std::vector<uint8_t> plane = Plane(8, 6, 0);
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c)
            f.colourData[256 * c + indices[i]] = entries[i][c];
        // Places the three indices at (1, 1), (3, 2) and (5, 3); for i = 1 the place is 2 x 8 + 3
        // = 19.
        plane[(i + 1) * 8 + 2 * i + 1] = indices[i];
    }
    f.merged = { plane };
    CImage32 image;
    ASSERT_TRUE(Composite(Build(f), image));
    EXPECT_EQ(image.GetPixel(1, 1), 0xFF112233u);
    EXPECT_EQ(image.GetPixel(3, 2), 0xFFF08005u);
    EXPECT_EQ(image.GetPixel(5, 3), 0xFF029CE1u);
    EXPECT_EQ(image.GetPixel(0, 0), 0xFF000000u) << "index 0, all tables 0";
}

// Resource 1036: the 28-byte header, then raw rows or a JPEG stream.
Psd ThumbnailFile(uint32_t format, uint32_t w, uint32_t h, uint32_t rowBytes, uint32_t compressed,
    const std::vector<uint8_t>& payload, uint32_t declaredSize = 0)
{
    Psd block;
    // Format 0 means raw rows and 1 a JPEG. Then come width, height, row size, total size,
    // compressed size, 24 bits and one plane: six longs and two words, 28 bytes. The payload need
    // not agree with these fields, and the bad cases use that.
    block.U32(format).U32(w).U32(h).U32(rowBytes).U32(rowBytes * h).U32(compressed).U16(24).U16(1).Raw(payload);
    Psd res;
    // declaredSize replaces the true length when it is not zero, so a resource can claim less than
    // it holds. The padding byte added below for odd sizes is not part of the stated length.
    res.Text("8BIM").U16(1036).U8(0).U8(0).U32(declaredSize ? declaredSize : uint32_t(block.bytes.size()));
    res.Raw(block.bytes);
    if (res.bytes.size() % 2)
        res.U8(0);
    // The page is 90 wide and 70 high, far from the thumbnail's own size, so the two cannot be
    // mistaken for each other in the results.
    Psd p = Header(3, 70, 90, 3);
    p.U32(0).U32(static_cast<uint32_t>(res.bytes.size())).Raw(res.bytes).U32(0).U16(0);
    return p;
}

TEST(PsdLoads, Thumbnails)
{
    struct Case {
        const char* name;
        Psd file;
        bool found;
    };
    // Two pixels of three bytes and two bytes of row padding. A row size of 5 is too short for the
    // 6 bytes of pixels, and a height of 2 asks for 16 bytes where 8 are present.
    std::vector<uint8_t> raw = { 10, 20, 30, 1, 2, 3, 0, 0 }; // 2 x 1, rows of 8
    const std::vector<uint8_t> jpegBytes = { 0xFF, 0xD8, 0xFF, 0xD9 };
    const Case cases[] = {
        { "raw rows", ThumbnailFile(0, 2, 1, 8, 0, raw), true },
        { "rows shorter than three bytes a pixel", ThumbnailFile(0, 2, 1, 5, 0, raw), false },
        { "rows past the resource", ThumbnailFile(0, 2, 2, 8, 0, raw), false },
        { "resource shorter than its header", ThumbnailFile(0, 2, 1, 8, 0, {}, 20), false },
        { "JPEG", ThumbnailFile(1, 2, 1, 8, 4, jpegBytes), true },
        { "JPEG size past the resource", ThumbnailFile(1, 2, 1, 8, 400, jpegBytes), false },
    };
    for (const Case& c : cases) {
        CByteSource source;
        source.OpenSpan(c.file.bytes.data(), c.file.bytes.size());
        CImage32 image;
        int32_t w = 0, h = 0;
        size_t handed = 0;
        // Stands in for a decoder: it records how many bytes it was given and accepts just the
        // four-byte stream above. A wrong start or length of the JPEG data therefore fails the
        // load.
        const PsdJpegDecoder jpeg = [&](CImage32&, const uint8_t* bytes, size_t count) {
            handed = count;
            return count == 4 && bytes[0] == 0xFF && bytes[3] == 0xD9;
        };
        EXPECT_EQ(LoadPsdThumbnail(source, image, w, h, jpeg), c.found) << c.name;
        // Width and height are the page's, and they are filled in even where the thumbnail is
        // refused.
        EXPECT_EQ(w, 90) << c.name;
        EXPECT_EQ(h, 70) << c.name;
        if (c.found && std::string(c.name) == "raw rows") {
            // The first byte of each raw pixel lands in blue: 10, 20, 30 comes back as 1E 14 0A
            // below the opaque alpha.
            EXPECT_EQ(image.GetPixel(0, 0), 0xFF1E140Au);
            EXPECT_EQ(image.GetPixel(1, 0), 0xFF030201u);
        }
        if (std::string(c.name) == "JPEG") {
            EXPECT_EQ(handed, 4u);
        }
    }
    // A real JPEG stream through the open dialog's decoder.
    std::ifstream in(std::string(PW_TEST_DATA) + "/fileio/jpeg/subsampled420.jpg", std::ios::binary);
    const std::vector<uint8_t> stream { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    ASSERT_FALSE(stream.empty());
    // The row size is zero here; for a JPEG the picture's sides come from the decoded stream, and
    // the load still succeeds.
    Psd withJpeg = ThumbnailFile(1, 37, 23, 0, static_cast<uint32_t>(stream.size()), stream);
    CByteSource jpegSource;
    jpegSource.OpenSpan(withJpeg.bytes.data(), withJpeg.bytes.size());
    CImage32 decoded;
    int32_t jw = 0, jh = 0;
    ASSERT_TRUE(LoadPsdThumbnail(jpegSource, decoded, jw, jh, JpegThumbnailCallback));
    EXPECT_EQ(decoded.width, 37);
    EXPECT_EQ(decoded.height, 23);

    // No thumbnail resource.
    TFile plain;
    const std::vector<uint8_t> bytes = Build(plain);
    CByteSource source;
    source.OpenSpan(bytes.data(), bytes.size());
    CImage32 image;
    int32_t w = 0, h = 0;
    // With no thumbnail resource the load fails, so the null decoder is enough, and the page's
    // default 8 x 6 is still reported.
    EXPECT_FALSE(LoadPsdThumbnail(source, image, w, h, nullptr));
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 6);
}

} // namespace
} // namespace kiln
