#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "image/BltTileScaled.h"
#include "image/CBltTable.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "image/MipmapLevel.h"
#include "image/TBltInfo32.h"
#include "util/NRECT.h"

// The display's mip level choice and the scaled blits of tiled layers into
// the frame.

namespace kiln {
namespace {

constexpr uint32_t kBase = 0xff102030u;

CImage32 Solid(int32_t w, int32_t h, uint32_t v)
{
    CImage32 image(w, h);
    image.Fill(v);
    return image;
}

// Pixel (x, y) holds its own position, so a sample says where it came from.
uint32_t Where(int32_t x, int32_t y)
{
    return 0xff000000u | (static_cast<uint32_t>(y) << 12) | static_cast<uint32_t>(x);
}

void FillWhere(CImageTile32& tile, int32_t w, int32_t h)
{
    tile.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            tile.SetPixel(x, y, Where(x, y));
}

struct LevelCase {
    double zoom;
    int level;
    double factor;
    double residual;
};

TEST(SelectMipLevel, PicksTheLevelAboveTheZoom)
{
    const LevelCase cases[] = {
        { 0.6, 0, 1.0, 0.6 },
        { 0.5, 1, 0.5, 1.0 },
        { 0.3, 1, 0.5, 0.6 },
        { 0.25, 2, 0.25, 1.0 },
        { 0.1, 3, 0.125, 0.8 },
        { 1.0 / 64, 6, 1.0 / 64, 1.0 },
        { 3.0, 0, 1.0, 3.0 },
    };
    for (const LevelCase& c : cases) {
        double factor = -1, residual = -1;
        EXPECT_EQ(SelectMipLevel(c.zoom, factor, residual), c.level) << c.zoom;
        EXPECT_DOUBLE_EQ(factor, c.factor) << c.zoom;
        EXPECT_NEAR(residual, c.residual, 1e-12) << c.zoom;
        double f2 = -1, r2 = -1;
        EXPECT_EQ(CMangaMipmap1::SelectMipLevel(c.zoom, f2, r2), c.level);
        EXPECT_EQ(f2, factor);
    }
}

TEST(SelectMipLevel, NoLevelAtOrBelowOneOver128LeavesTheOutputs)
{
    for (double zoom : { 1.0 / 128, 0.001, 0.0, std::nan("") }) {
        double factor = -1, residual = -2;
        EXPECT_EQ(SelectMipLevel(zoom, factor, residual), -1) << zoom;
        EXPECT_EQ(factor, -1);
        EXPECT_EQ(residual, -2);
    }
}

TEST(BltTileScaled32, HalfSizeReadsEveryOtherPixelWithOrWithoutSmoothing)
{
    CImageTile32 source;
    FillWhere(source, 128, 128);
    for (uint8_t smooth : { 0, 1 }) {
        CImage32 frame = Solid(64, 64, kBase);
        TBltInfo32 copy;
        copy.sampleShift = smooth;
        ASSERT_TRUE(BltTileScaled32(copy, frame, 0, 0, 64, 64, source, 0, 0, 128, 128));
        for (int32_t y = 0; y < 64; ++y)
            for (int32_t x = 0; x < 64; ++x)
                ASSERT_EQ(frame.GetPixel(x, y), Where(2 * x, 2 * y)) << x << "," << y << " smooth " << int(smooth);
    }
}

// Ink only in tile row 0; the frame's rows 10..19 come from source rows
// 120..129, half of them in the empty tile row 1.
TEST(BltTileScaled32, NormalSkipsAnEmptyRowWhereCopyWritesZeros)
{
    CImageTile32 source;
    source.Resize(256, 256);
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 40; ++x)
            source.SetPixel(x, y, 0xff00ff00u);
    for (BltOp op : { BltOp::Normal, BltOp::Copy }) {
        CImage32 frame = Solid(40, 40, kBase);
        TBltInfo32 blit;
        blit.op = op;
        ASSERT_TRUE(BltTileScaled32(blit, frame, 5, 10, 20, 10, source, 0, 120, 20, 10));
        EXPECT_EQ(frame.GetPixel(5, 10), 0xff00ff00u);
        EXPECT_EQ(frame.GetPixel(5, 19), op == BltOp::Normal ? kBase : 0u);
        EXPECT_EQ(frame.GetPixel(4, 19), kBase);
        // Only the rows written count: Normal wrote 10..17.
        const NRECT dirty = *GetBltDirtyRect();
        EXPECT_EQ(dirty, NRECT(5, 10, 22, op == BltOp::Normal ? 8 : 10));
    }
}

TEST(BltTileScaled32, DirtyRectangleSpansTheRowsWritten)
{
    CImageTile32 source;
    FillWhere(source, 64, 64);
    CImage32 frame = Solid(40, 40, kBase);
    TBltInfo32 copy;
    ASSERT_TRUE(BltTileScaled32(copy, frame, 5, 10, 20, 10, source, 0, 0, 20, 10));
    EXPECT_EQ(*GetBltDirtyRect(), NRECT(5, 10, 22, 10)); // x 5..26, y 10..19
    EXPECT_EQ(frame.GetPixel(24, 19), Where(19, 9));
}

TEST(BltTileScaled32, BlockOutsideTheFrameDrawsNothing)
{
    CImageTile32 source;
    FillWhere(source, 64, 64);
    CImage32 frame = Solid(40, 40, kBase);
    TBltInfo32 copy;
    BltTileScaled32(copy, frame, 0, 0, 20, 20, source, 0, 0, 20, 20);
    ASSERT_FALSE(GetBltDirtyRect()->IsNull());
    frame.Fill(kBase);
    EXPECT_FALSE(BltTileScaled32(copy, frame, 50, 0, 20, 20, source, 0, 0, 20, 20));
    EXPECT_FALSE(BltTileScaled32(copy, frame, -30, -30, 20, 20, source, 0, 0, 20, 20));
    EXPECT_TRUE(GetBltDirtyRect()->IsNull());
    for (int32_t i = 0; i < 40 * 40; ++i)
        ASSERT_EQ(frame.Data()[i], kBase);
}

// The right edge of the largest page: positions given to the kernels are
// relative to the gathered row, so the far end of a 32760-pixel row samples
// the same pixels as its start would.
TEST(BltTileScaled32, FarEndOfTheWidestSourceSamplesTheRightPixels)
{
    CImageTile32 source;
    source.Resize(32760, 2);
    for (int32_t x = 32000; x < 32760; ++x)
        source.SetPixel(x, 1, Where(x - 32000, 1));
    CImage32 frame = Solid(300, 2, kBase);
    TBltInfo32 copy;
    copy.sampleShift = 1;
    ASSERT_TRUE(BltTileScaled32(copy, frame, 0, 0, 300, 1, source, 32160, 1, 600, 1));
    for (int32_t x = 0; x < 300; ++x)
        ASSERT_EQ(frame.GetPixel(x, 0), Where(160 + 2 * x, 1)) << x;
}

// A source block far wider than the frame would give a step beyond the
// 16.16 range; it is held at the limit, so the first sample is still right
// and nothing is read outside the row.
TEST(BltTileScaled32, HugeStepReadsOnlyTheFirstPixel)
{
    CImageTile32 source;
    FillWhere(source, 300, 4);
    CImage32 frame = Solid(10, 1, kBase);
    TBltInfo32 copy;
    ASSERT_TRUE(BltTileScaled32(copy, frame, 0, 0, 10, 1, source, 7, 2, 1.0e7, 1));
    EXPECT_EQ(frame.GetPixel(0, 0), Where(7, 2));
    for (int32_t x = 1; x < 10; ++x)
        EXPECT_EQ(frame.GetPixel(x, 0), kBase) << x;
}

TEST(BltTileScaled8, CoverageScaledUpPaintsTheColour)
{
    CImageTile8 source;
    source.Resize(64, 64);
    source.SetPixel(3, 1, 255);
    CImage32 frame = Solid(16, 16, 0xffffffffu);
    TBltInfo32 normal;
    normal.op = BltOp::Normal;
    normal.paintColor = 0xffff0000u;
    ASSERT_TRUE(BltTileScaled8(normal, frame, 0, 0, 16, 16, source, 0, 0, 8, 8));
    // Zoom 2: source (3, 1) covers frame x 6..7, y 2..3.
    EXPECT_EQ(frame.GetPixel(6, 2), 0xffff0000u);
    EXPECT_EQ(frame.GetPixel(7, 3), 0xffff0000u);
    EXPECT_EQ(frame.GetPixel(5, 2), 0xffffffffu);
    EXPECT_EQ(frame.GetPixel(8, 3), 0xffffffffu);
}

// Enlarging, each source row feeds several frame rows in turn: every frame
// row must be what blitting that row alone gives, over a frame that differs
// from row to row, across a tile row left empty and at steps that repeat a
// source row once or several times (all exact in 16.16).
TEST(BltTileScaled, EnlargedRowsMatchEachRowBlittedAlone)
{
    CImageTile32 colour;
    CImageTile8 coverage;
    colour.Resize(300, 400);
    coverage.Resize(300, 400);
    for (int32_t y = 0; y < 400; ++y) {
        if (y >= 128 && y < 256)
            continue; // tile row 1 stays absent
        for (int32_t x = 0; x < 300; ++x) {
            const uint32_t v = static_cast<uint32_t>(x * 7 + y * 13);
            colour.SetPixel(x, y, (v % 5 == 0 ? 0u : (v * 37u) % 256u) << 24 | (v * 2654435761u & 0xffffffu));
            coverage.SetPixel(x, y, static_cast<uint8_t>(v * 11u));
        }
    }
    auto frameOf = [] {
        CImage32 frame(90, 120);
        for (int32_t y = 0; y < frame.height; ++y)
            for (int32_t x = 0; x < frame.width; ++x)
                frame.SetPixel(x, y, 0xff000000u | static_cast<uint32_t>(x * 2 + y * 1031));
        return frame;
    };
    for (double step : { 0.5, 0.25, 0.625, 0.125 })
        for (uint8_t smooth : { 0, 1 })
            for (BltOp op : { BltOp::NormalAlpha, BltOp::Normal, BltOp::Copy })
                for (bool eight : { false, true }) {
                    TBltInfo32 blit;
                    blit.op = op;
                    blit.sampleShift = smooth;
                    blit.paintColor = 0xc0306090u;
                    const double sx = 101.25, sy = 110.5, dx = 3, dy = -4, dw = 80, dh = 118;
                    auto draw = [&](CImage32& frame, double y, double h, double from) {
                        if (eight)
                            BltTileScaled8(blit, frame, dx, y, dw, h, coverage, sx, from, dw * step, h * step);
                        else
                            BltTileScaled32(blit, frame, dx, y, dw, h, colour, sx, from, dw * step, h * step);
                    };
                    CImage32 whole = frameOf(), rows = frameOf();
                    draw(whole, dy, dh, sy);
                    for (int32_t k = 0; k < dh; ++k)
                        draw(rows, dy + k, 1, sy + k * step);
                    int32_t differing = 0;
                    for (int32_t y = 0; y < whole.height; ++y)
                        for (int32_t x = 0; x < whole.width; ++x)
                            differing += whole.GetPixel(x, y) != rows.GetPixel(x, y);
                    EXPECT_EQ(differing, 0) << "step " << step << " smooth " << int(smooth) << " op "
                                            << static_cast<int>(op) << (eight ? " 8-bit" : " 32-bit");
                }
}

// At twice the size two frame rows are blended together from one source row,
// each source pixel once where the two by two frame pixels under it are one
// colour: every frame pixel must still be what blitting its row alone gives,
// over squares of one colour on both phases of the pairing, pixels that all
// differ, squares with one corner apart, and opaque, translucent and clear
// frame pixels, for each op at full and partial opacity (one the scaled
// kernel leaves alone included).
TEST(BltTileScaled, DoubledRowsMatchEachRowBlittedAlone)
{
    CImageTile32 colour;
    colour.Resize(300, 300);
    for (int32_t y = 0; y < 300; ++y) {
        if (y >= 128 && y < 256 && y % 3 != 0)
            continue; // mostly absent tile row
        for (int32_t x = 0; x < 300; ++x) {
            const uint32_t v = static_cast<uint32_t>(x * 7 + y * 13);
            colour.SetPixel(
                x, y, (v % 5 == 0 ? 0u : (v % 7 == 0 ? 255u : (v * 37u) % 256u)) << 24 | (v * 2654435761u & 0xffffffu));
        }
    }
    // Left third: squares of one colour on even columns and rows; middle
    // third: squares on odd ones; right third: every pixel its own. The
    // alpha runs opaque, translucent and clear down the rows.
    auto frameOf = [] {
        CImage32 frame(96, 124);
        for (int32_t y = 0; y < frame.height; ++y)
            for (int32_t x = 0; x < frame.width; ++x) {
                const uint32_t alpha = y < 50 ? 0xffu : y < 90 ? 0x90u : (y < 110 ? 0u : 0xffu);
                uint32_t v = static_cast<uint32_t>(x * 2 + y * 1031);
                if (x < 32)
                    v = static_cast<uint32_t>(x / 2 * 5 + y / 2 * 977);
                else if (x < 64)
                    v = static_cast<uint32_t>((x + 1) / 2 * 5 + (y + 1) / 2 * 977);
                // Now and then a square's one corner differs.
                if (x < 64 && x % 2 == 1 && y % 2 == 1 && (x / 2 + y / 2) % 3 == 0)
                    v ^= 0x5555u;
                frame.SetPixel(x, y, alpha << 24 | ((v * 40503u) & 0xffffffu));
            }
        return frame;
    };
    int32_t cases = 0;
    for (double sx : { 101.0, 101.25, 101.5, 101.75 })
        for (double dy : { -4.0, 3.0 })
            for (uint8_t smooth : { 0, 1 })
                for (BltOp op : { BltOp::NormalAlpha, BltOp::Normal, BltOp::Multiply, BltOp::Add, BltOp::Blend,
                         BltOp::Erase, BltOp::EraseInverse, BltOp::Inverse, BltOp::MultiplyWhiteKey, BltOp::Xor })
                    for (uint8_t opacity : { uint8_t { 255 }, uint8_t { 150 } }) {
                        TBltInfo32 blit;
                        blit.op = op;
                        blit.opacity = opacity;
                        blit.sampleShift = smooth;
                        const double sy = 110.5, dx = 3, dw = 87, dh = 119;
                        CImage32 whole = frameOf(), rows = frameOf();
                        BltTileScaled32(blit, whole, dx, dy, dw, dh, colour, sx, sy, dw * 0.5, dh * 0.5);
                        for (int32_t k = 0; k < dh; ++k)
                            BltTileScaled32(blit, rows, dx, dy + k, dw, 1, colour, sx, sy + k * 0.5, dw * 0.5, 0.5);
                        int32_t differing = 0;
                        for (int32_t y = 0; y < whole.height; ++y)
                            for (int32_t x = 0; x < whole.width; ++x)
                                differing += whole.GetPixel(x, y) != rows.GetPixel(x, y);
                        EXPECT_EQ(differing, 0) << "sx " << sx << " dy " << dy << " smooth " << int(smooth) << " op "
                                                << static_cast<int>(op) << " opacity " << int(opacity);
                        ++cases;
                    }
    EXPECT_EQ(cases, 320);
}

// Bits past the first byte of the gathered row: a start x that is not a
// multiple of 8 keeps its bit offset.
TEST(BltTileScaled1, StartInsideAByteKeepsTheBitOffset)
{
    CImageTile1 source;
    source.Resize(300, 8);
    for (int32_t x : { 141, 143, 150, 290 })
        source.SetPixel(x, 2, 1);
    CImage32 frame = Solid(20, 1, 0xffffffffu);
    TBltInfo32 normal;
    normal.op = BltOp::Normal;
    normal.paintColor = 0xff000000u;
    ASSERT_TRUE(BltTileScaled1(normal, frame, 0, 0, 10, 1, source, 139, 2, 20, 1));
    // Step 2 from 139 samples 139, 141, 143, ..., 157: 150 falls between.
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(frame.GetPixel(x, 0), x == 1 || x == 2 ? 0xff000000u : 0xffffffffu) << x;
    EXPECT_EQ(frame.GetPixel(10, 0), 0xffffffffu);
}

} // namespace
} // namespace kiln
