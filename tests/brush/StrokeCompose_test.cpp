#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "StrokePage.h"
#include "brush/StrokeDabs.h"
#include "brush/TBrushType.h"
#include "image/TBltInfo32.h"

// The airbrush and watercolour compose: the layer over an area becomes the
// base with the colour work blended over it. Whatever way the compose goes
// about it, the layer must end with the pixels and the tiles of a copy of
// the base followed by a blit of the work image.

namespace kiln {
namespace {

constexpr int32_t kComposeW = 300;
constexpr int32_t kComposeH = 200;

// A pixel that varies in every channel, with partly transparent, clear and
// clear-but-coloured pixels among them.
uint32_t ComposePattern(int32_t x, int32_t y, uint32_t seed)
{
    uint32_t v = (static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u) ^ seed;
    v ^= v >> 13;
    v *= 0x5bd1e995u;
    v ^= v >> 15;
    switch (v % 7) {
    case 0:
        return 0;
    case 1:
        return v & 0x00ffffffu; // clear, with colour bits
    case 2:
        return v | 0xff000000u;
    default:
        return v;
    }
}

// Fills the image with the pattern, leaving the tiles of the listed grid
// positions absent (bit c + 3 r of absent).
void PaintLeavingOut(CImageTile32& image, uint32_t seed, uint32_t absent)
{
    image.FreeTiles();
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const int32_t c = x / 128, r = y / 128;
            if (absent >> (c + 3 * r) & 1)
                continue;
            image.SetPixel(x, y, ComposePattern(x, y, seed));
        }
}

struct ComposeCase {
    const char* name;
    uint8_t kind;
    int32_t ox, oy;
    NRECT area;
    bool protectAlpha;
    uint32_t baseAbsent, layerAbsent, workAbsent;
    int32_t baseW = kComposeW, baseH = kComposeH; // a smaller base clips the restore
};

TEST(StrokeCompose, AirbrushAndWatercolourGiveTheBaseWithTheWorkBlendedOver)
{
    const ComposeCase cases[] = {
        { "inside, across tile edges", kBrushAir, 0, 0, NRECT(70, 90, 150, 60), false, 0, 0, 0 },
        { "ending on a tile edge", kBrushAir, 0, 0, NRECT(100, 20, 156, 108), false, 0, 0, 0 },
        { "layer offset", kBrushAir, 37, 21, NRECT(60, 40, 200, 130), false, 0, 0, 0 },
        { "past the top left", kBrushAir, 5, 3, NRECT(-40, -25, 150, 100), false, 0, 0, 0 },
        { "past the bottom right", kBrushWatercolour, 0, 0, NRECT(210, 150, 200, 90), false, 0, 0, 0 },
        { "larger than the layer", kBrushWatercolour, 11, 0, NRECT(-10, -10, 400, 300), false, 0, 0, 0 },
        { "protect alpha", kBrushAir, 0, 0, NRECT(20, 30, 250, 140), true, 0, 0, 0 },
        // Tiles of the base absent where the layer has them (the stroke
        // painted there), and the reverse.
        { "base tiles absent", kBrushAir, 0, 0, NRECT(10, 10, 280, 180), false, 0b010011, 0b000100, 0 },
        { "layer tiles absent", kBrushAir, 0, 0, NRECT(10, 10, 280, 180), false, 0, 0b010011, 0b000001 },
        { "base and layer tiles absent", kBrushAir, 0, 0, NRECT(10, 10, 280, 180), false, 0b001011, 0b001011, 0 },
        { "work tiles absent", kBrushWatercolour, 9, 14, NRECT(0, 0, kComposeW, kComposeH), false, 0, 0b100000,
            0b010110 },
        { "smaller base", kBrushAir, 0, 0, NRECT(30, 30, 240, 150), false, 0, 0, 0, 200, 120 },
    };
    for (const ComposeCase& c : cases) {
        test::StrokePage page(32, c.kind, kComposeW, kComposeH, c.ox, c.oy);
        page.brush.SetProtectAlpha(c.protectAlpha);
        page.base32.Resize(c.baseW, c.baseH);
        PaintLeavingOut(page.base32, 11, c.baseAbsent);
        PaintLeavingOut(page.layer32, 23, c.layerAbsent);
        PaintLeavingOut(page.work32, 37, c.workAbsent);
        // Work pixels mostly partly transparent, as a soft dab leaves them.
        CImageTile32 expected;
        expected.Assign(page.layer32);
        TBltInfo32 copy;
        copy.op = BltOp::Copy;
        expected.Blt(copy, c.area.x, c.area.y, page.base32, c.area.x, c.area.y, c.area.width, c.area.height);
        TBltInfo32 over;
        over.op = c.protectAlpha ? BltOp::Normal : BltOp::NormalAlpha;
        expected.Blt(
            over, c.area.x, c.area.y, page.work32, c.area.x + c.ox, c.area.y + c.oy, c.area.width, c.area.height);

        ComposeStroke(page.brush, page.info, page.option, c.area);

        const std::string what = c.name;
        for (int32_t r = 0; r < expected.TilesDown(); ++r)
            for (int32_t col = 0; col < expected.TilesAcross(); ++col)
                EXPECT_EQ(page.layer32.FindTile(col, r) != nullptr, expected.FindTile(col, r) != nullptr)
                    << what << " tile " << col << ", " << r;
        int32_t differing = 0;
        for (int32_t y = 0; y < kComposeH; ++y)
            for (int32_t x = 0; x < kComposeW; ++x)
                differing += page.layer32.GetPixel(x, y) != expected.GetPixel(x, y);
        EXPECT_EQ(differing, 0) << what;
    }
}

// A row of the base holding only clear pixels with colour bits, where the
// layer has no tile: the restore makes the tile, and the blend of a
// protect-alpha stroke then paints those pixels black at their own zero
// alpha, so the tile must stay, all zeros, as the two passes leave it.
TEST(StrokeCompose, AMadeTileStaysWhenTheBlendClearsItsRow)
{
    // Without and with a layer offset, which take different ways through
    // the compose.
    for (const int32_t offset : { 0, 3 }) {
        test::StrokePage page(32, kBrushAir, kComposeW, kComposeH, offset, offset);
        page.brush.SetProtectAlpha(1);
        for (int32_t x = 120; x < 128; ++x) {
            page.base32.SetPixel(x, 5, 0x00ff0000u);
            page.work32.SetPixel(x + offset, 5 + offset, 0xff000000u);
        }
        const NRECT area(120, 5, 40, 1);
        CImageTile32 expected;
        expected.Assign(page.layer32);
        TBltInfo32 copy;
        copy.op = BltOp::Copy;
        expected.Blt(copy, area.x, area.y, page.base32, area.x, area.y, area.width, area.height);
        TBltInfo32 over;
        over.op = BltOp::Normal;
        expected.Blt(over, area.x, area.y, page.work32, area.x + offset, area.y + offset, area.width, area.height);
        ASSERT_NE(expected.FindTile(0, 0), nullptr);
        ASSERT_EQ(expected.GetPixel(125, 5), 0u);

        ComposeStroke(page.brush, page.info, page.option, area);

        EXPECT_NE(page.layer32.FindTile(0, 0), nullptr) << offset;
        for (int32_t x = 110; x < 170; ++x)
            EXPECT_EQ(page.layer32.GetPixel(x, 5), expected.GetPixel(x, 5)) << x << " offset " << offset;
    }
}

} // namespace
} // namespace kiln
