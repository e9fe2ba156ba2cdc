/*
 * Compares the pattern renderer with a slow reference that works out every pixel on its own, then
 * pins single rules with small pictures and numbers worked by hand. The reference covers three
 * kinds of pattern on three depths of layer, with one destination pointer set at a time. Positions
 * in the pattern are 16.16 fixed point in 64 bits: the whole part picks the pixel after wrapping,
 * the fraction feeds the smooth samplers. Comparisons include which tiles exist, so a renderer
 * that touches a tile needlessly fails even with equal pixels.
 */
#include "patterns/PatternPaste.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "image/CDither.h"
#include "image/CImageTile.h"
#include "util/PixelTypes.h"

namespace kiln {
namespace {

// ---- A slow reference: every pixel by the rules as written, through the
// single-pixel writes of the tiled images. ----

int Mul(int a, int b)
{
    // Gives a * b / 255 rounded down, without a division, for operands from 0 to 255. 77 x 128 =
    // 9856 gives 38, and 255 x 255 gives 255, so full coverage stays full. Since each call rounds
    // down, the order of several calls can change the result.
    const int k = a * b + 1;
    return (k + (k >> 8)) >> 8;
}

// Brings any coordinate into 0 to n - 1. The % operator keeps the sign of the left side, so
// negatives are mirrored: for n = 7, -1 becomes 6, -7 becomes 0 and -15 becomes 6.
int64_t WrapRef(int64_t s, int64_t n)
{
    if (s >= 0)
        return s % n;
    const int64_t r = (-s) % n;
    return r == 0 ? 0 : n - r;
}

// The destination layer; the one pointer that is set also tells the depth.
struct TDest {
    CImageTile32* d32 = nullptr;
    CImageTile8* d8 = nullptr;
    CImageTile1* d1 = nullptr;
};

// Chooses the member of TPatterns that is read.
enum class Kind { Colour, Ink, Bit };

// All three patterns are passed together, and kind says which one applies.
struct TPatterns {
    const CImageTile32* p32 = nullptr;
    const CImageTile8* p8 = nullptr;
    const CImageTile1* p1 = nullptr;
};

// Walks the rectangle pixel by pixel: coverage from the mask, a position in the pattern, a sample,
// then the write for this pair of pattern and layer. It does no clipping of its own, so rectangles
// that stick out of the page rely on the single-pixel writes.
void ReferencePaste(Kind kind, TDest dest, const NRECT& rect, const CImageTile8* mask, TPatterns pattern, float nomW,
    float nomH, const TPatternPasteInfo& info, const CDither& dither)
{
    int32_t pw = 1, ph = 1;
    if (kind == Kind::Colour)
        pw = pattern.p32->Width(), ph = pattern.p32->Height();
    else if (kind == Kind::Ink)
        pw = pattern.p8->Width(), ph = pattern.p8->Height();
    else
        pw = pattern.p1->Width(), ph = pattern.p1->Height();
    const int64_t ox = static_cast<int64_t>(info.positionX * info.scale * 65536);
    const int64_t oy = static_cast<int64_t>(info.positionY * info.scale * 65536);
    // The step for one page pixel. With magnification 2 and a pattern 150 wide for a nominal 120,
    // it is 32768 x 1.25 = 40960, or 0.625 pattern pixels. The fraction beyond 1/65536 is cut off.
    const int64_t stepX = static_cast<int64_t>((65536 / info.magnification) * (static_cast<float>(pw) / nomW));
    const int64_t stepY = static_cast<int64_t>((65536 / info.magnification) * (static_cast<float>(ph) / nomH));
    // u is the way through the pattern for one page pixel to the right, v the same for one pixel
    // down, which is u turned by 90 degrees. The nominal size has no part in these, so it affects
    // unrotated pastes only.
    const double ux = std::cos(-info.angle) / info.magnification, uy = std::sin(-info.angle) / info.magnification;
    const double c90 = std::cos(std::numbers::pi / 2), s90 = std::sin(std::numbers::pi / 2);
    const double vx = ux * c90 - uy * s90, vy = ux * s90 + uy * c90;
    const int64_t dxx = static_cast<int64_t>(65536 * ux), dxy = static_cast<int64_t>(65536 * uy);
    const int64_t dyx = static_cast<int64_t>(65536 * vx), dyy = static_cast<int64_t>(65536 * vy);
    // The pattern position of the rectangle's corner, from which the rotated case steps in whole
    // 1/65536 units.
    const int64_t sx = static_cast<int64_t>((rect.x * ux + rect.y * vx) * 65536 + static_cast<double>(ox));
    const int64_t sy = static_cast<int64_t>((rect.x * uy + rect.y * vy) * 65536 + static_cast<double>(oy));
    // Smoothing is ignored without a rotation; the first case of the comparison sets smooth with
    // angle 0 for that reason.
    const bool rotated = info.angle != 0, smooth = rotated && info.smooth;
    CImageTile32 shiftedCopy;
    const bool preShifted = kind == Kind::Colour && MakeHueShiftedPattern(shiftedCopy, *pattern.p32, info);
    const int d = info.density;
    const auto dense = [d](int c) { return d == 255 ? c : Mul(c, d); };
    const auto blend32 = [&](int32_t x, int32_t y, uint32_t colour, int c) {
        if (info.protectAlpha)
            dest.d32->BlendPixelColor(x, y, colour, static_cast<uint8_t>(c));
        else
            dest.d32->BlendPixel(x, y, colour, static_cast<uint8_t>(c));
    };
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            // The mask is read at the page position plus its offset, and no mask means full
            // coverage. Zero coverage leaves before any write, so such pixels cannot bring a tile
            // into being.
            int c = mask ? mask->GetPixel(x + info.maskOffsetX, y + info.maskOffsetY) : 255;
            if (c == 0)
                continue;
            int64_t fx, fy;
            if (rotated) {
                fx = sx + (y - rect.y) * dyx + (x - rect.x) * dxx;
                fy = sy + (y - rect.y) * dyy + (x - rect.x) * dxy;
            } else {
                // Counted from the page's origin and not from the rectangle, so neighbouring
                // pastes with the same settings join without a seam.
                fx = stepX * x + ox;
                fy = stepY * y + oy;
            }
            // The shift rounds towards minus infinity: a position of -0.5 gives column -1, which
            // wraps to the last. A division would give 0 and show the first column twice.
            const int32_t u = static_cast<int32_t>(WrapRef(fx >> 16, pw));
            const int32_t v = static_cast<int32_t>(WrapRef(fy >> 16, ph));
            if (kind == Kind::Colour) {
                // A small pattern is sampled from its shifted copy, a large
                // one shifted after sampling.
                const CImageTile32& source = preShifted ? shiftedCopy : *pattern.p32;
                uint32_t p = smooth ? SamplePattern32Smooth(source, fx, fy) : source.GetPixel(u, v);
                if (info.hueShift != 0 && !preShifted)
                    p = ShiftPixelHue(p, info.hueShift);
                // The pixel's own alpha is left to the blend, which is given the whole colour;
                // only mask and density go into the coverage.
                if (dest.d32) {
                    blend32(x, y, p, dense(c));
                    continue;
                }
                // White becomes ink 0 and black 255. These layers have no alpha, so the pixel's
                // alpha is folded into the coverage instead, before the density.
                const int ink = 255 - PixelLuminance(&p);
                if ((p >> 24) != 255)
                    c = Mul(c, static_cast<int>(p >> 24));
                c = dense(c);
                if (dest.d8)
                    dest.d8->MixPixel(x, y, static_cast<uint8_t>(ink), static_cast<uint8_t>(c));
                else if (c >= 128)
                    dest.d1->SetPixel(x, y, static_cast<uint8_t>(dither.TestPixel(x, y, ink)));
            } else if (kind == Kind::Ink) {
                // On a colour layer density comes before ink, on the others ink before density,
                // and the rounding makes that visible. With coverage 3, ink 128 and density 200,
                // density first gives 2 and then 1; ink first gives 1 and then 0.
                const int iv = smooth ? SamplePattern8Smooth(*pattern.p8, fx, fy) : pattern.p8->GetPixel(u, v);
                if (dest.d32) {
                    c = dense(c);
                    if (iv != 255)
                        c = Mul(c, iv);
                    blend32(x, y, 0xFF000000u, c);
                    continue;
                }
                if (iv != 255)
                    c = Mul(c, iv);
                c = dense(c);
                // Ink adds only: a bit layer has pixels set here, none cleared, unlike a colour
                // pattern, whose dither result is written either way.
                if (dest.d8)
                    dest.d8->MixPixel(x, y, 255, static_cast<uint8_t>(c));
                else if (dither.TestPixel(x, y, c))
                    dest.d1->SetPixel(x, y, 1);
            } else {
                // A nearest sample is a plain yes or no in set, while a smooth one is a strength
                // in s; the one not in use keeps its neutral value.
                int s = 255;
                bool set = true;
                if (smooth)
                    s = SamplePattern1Smooth(*pattern.p1, fx, fy);
                else
                    set = pattern.p1->GetPixel(u, v) != 0;
                // Density is left out on a bit layer: the coverage, times the strength when
                // smooth, has to reach 128.
                if (dest.d1) {
                    if ((smooth ? Mul(c, s) >= 128 : c >= 128 && set))
                        dest.d1->SetPixel(x, y, 1);
                    continue;
                }
                c = Mul(dense(c), s);
                if (!set)
                    continue;
                if (dest.d32)
                    blend32(x, y, 0xFF000000u, c);
                else
                    dest.d8->MixPixel(x, y, 255, static_cast<uint8_t>(c));
            }
        }
    }
}

// ---- Fixtures: a page not a multiple of 128, with some tiles holding
// pixels and others absent; patterns wider and taller than a tile. ----

uint32_t Hash(int32_t x, int32_t y, uint32_t seed)
{
    // Unsigned arithmetic, so the overflow is defined. The result depends on the arguments alone,
    // which lets two pictures be filled alike by using one seed.
    uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

template <class Tile> void FillSome(Tile& image, int32_t w, int32_t h, uint32_t seed, bool skipTiles)
{
    image.Resize(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Leaves out tiles whose column + 2 x row is 1 modulo 3: on the 300 x 170 page these
            // are (1, 0) and (2, 1).
            if (skipTiles && ((x >> 7) + 2 * (y >> 7)) % 3 == 1)
                continue;
            const uint32_t v = Hash(x, y, seed);
            if constexpr (Tile::kIs32) {
                // Top bytes below 90 become clear and those above 200 opaque, so the blend meets
                // both extremes as well as partial alpha. The 8-bit branch likewise makes about a
                // quarter 0 and a quarter 255.
                const uint32_t alpha = (v >> 24) < 90 ? 0 : ((v >> 24) > 200 ? 255 : v >> 24);
                image.SetPixel(x, y, alpha << 24 | (v & 0xFFFFFF));
            } else if constexpr (Tile::kIs8) {
                image.SetPixel(x, y, static_cast<uint8_t>((v & 3) == 0 ? 0 : ((v & 3) == 1 ? 255 : v >> 24)));
            } else {
                image.SetPixel(x, y, static_cast<uint8_t>((v >> 7) & 1));
            }
        }
}

// Tiles are compared before pixels, because an absent tile and one full of zeros read the same.
// The loops use a's size, so both images must have been given the same one.
template <class Tile>::testing::AssertionResult SameTiled(const Tile& a, const Tile& b)
{
    for (int32_t r = 0; r < a.TilesDown(); ++r)
        for (int32_t c = 0; c < a.TilesAcross(); ++c)
            if ((a.FindTile(c, r) == nullptr) != (b.FindTile(c, r) == nullptr))
                return ::testing::AssertionFailure() << "tile " << c << "," << r << " present in one only";
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return ::testing::AssertionFailure()
                    << "pixel " << x << "," << y << ": " << a.GetPixel(x, y) << " != " << b.GetPixel(x, y);
    return ::testing::AssertionSuccess();
}

// The d images are drawn by the renderer, the r images by the reference.
struct TPair {
    CImageTile32 d32, r32;
    CImageTile8 d8, r8;
    CImageTile1 d1, r1;
};

TEST(PatternPaste, EveryPairMatchesTheReference)
{
    // The page makes 3 x 2 tiles, the last column 44 pixels wide and the last row 42 high.
    constexpr int32_t kW = 300, kH = 170;
    CImageTile32 colour;
    CImageTile8 ink, mask;
    CImageTile1 bits;
    FillSome(colour, 150, 135, 1, false);
    FillSome(ink, 140, 131, 2, true);
    FillSome(bits, 133, 150, 3, false);
    FillSome(mask, kW + 20, kH, 4, true);
    CDither dither;
    const TPatterns patterns { &colour, &ink, &bits };
    // Starts 9 pixels left of the page and ends at row 183, below its 170 rows, so clipping is
    // covered on two sides.
    const NRECT rect(-9, 13, 290, 170);

    struct TCase {
        const char* what;
        double angle;
        bool smooth;
        bool protectAlpha;
        bool withMask;
        double hueShift;
    };
    const TCase cases[] = {
        { "unrotated", 0, true, false, true, 0 },
        { "unrotated, hue shifted, no mask", 0, false, false, false, 75 },
        { "rotated nearest", 0.7, false, false, true, 0 },
        { "rotated smooth", -2.3, true, false, true, -40 },
        { "rotated smooth, protect alpha", 1.1, true, true, true, 0 },
    };
    for (const TCase& tc : cases) {
        TPatternPasteInfo info;
        info.density = 200;
        info.hueShift = tc.hueShift;
        info.scale = 1.0;
        info.maskOffsetX = 7;
        info.maskOffsetY = -5;
        info.positionX = 37;
        info.positionY = -21;
        info.magnification = 2;
        info.angle = tc.angle;
        info.smooth = tc.smooth;
        info.protectAlpha = tc.protectAlpha;
        const CImageTile8* m = tc.withMask ? &mask : nullptr;
        for (Kind kind : { Kind::Colour, Kind::Ink, Kind::Bit }) {
            for (int depth : { 32, 8, 1 }) {
                // Filled anew for each combination with one seed per depth, so both sides start
                // equal and no result carries over.
                TPair p;
                FillSome(p.d32, kW, kH, 5, true);
                FillSome(p.r32, kW, kH, 5, true);
                FillSome(p.d8, kW, kH, 6, true);
                FillSome(p.r8, kW, kH, 6, true);
                FillSome(p.d1, kW, kH, 7, true);
                FillSome(p.r1, kW, kH, 7, true);
                TDest got, want;
                if (depth == 32)
                    got.d32 = &p.d32, want.d32 = &p.r32;
                else if (depth == 8)
                    got.d8 = &p.d8, want.d8 = &p.r8;
                else
                    got.d1 = &p.d1, want.d1 = &p.r1;
                // The nominal size differs from the pattern's: 1.25 times it.
                if (kind == Kind::Colour)
                    RenderPatternPaste32(got.d32, got.d8, got.d1, rect, m, colour, 120.0f, 108.0f, info, dither);
                else if (kind == Kind::Ink)
                    RenderPatternPaste8(got.d32, got.d8, got.d1, rect, m, ink, 112.0f, 104.8f, info, dither);
                else
                    RenderPatternPaste1(got.d32, got.d8, got.d1, rect, m, bits, 106.4f, 120.0f, info);
                // These must repeat the nominal sizes given to the renderer above, such as 150 /
                // 120 and 131 / 104.8, both 1.25.
                const float nomW = kind == Kind::Colour ? 120.0f : (kind == Kind::Ink ? 112.0f : 106.4f);
                const float nomH = kind == Kind::Colour ? 108.0f : (kind == Kind::Ink ? 104.8f : 120.0f);
                ReferencePaste(kind, want, rect, m, patterns, nomW, nomH, info, dither);
                const std::string what = std::string(tc.what) + ", pattern " + std::to_string(int(kind)) + ", depth "
                    + std::to_string(depth);
                if (depth == 32)
                    EXPECT_TRUE(SameTiled(p.d32, p.r32)) << what;
                else if (depth == 8)
                    EXPECT_TRUE(SameTiled(p.d8, p.r8)) << what;
                else
                    EXPECT_TRUE(SameTiled(p.d1, p.r1)) << what;
            }
        }
    }
}

// A one-row ink pattern whose column k holds 10 (k + 1); pasted into an
// empty 8-bit row each destination pixel shows the column it took.
void NumberedColumns(CImageTile8& pattern, int32_t width)
{
    // The value has to fit a byte: column 24 holds 250, so width may be at most 25.
    pattern.Resize(width, 1);
    for (int32_t k = 0; k < width; ++k)
        pattern.SetPixel(k, 0, static_cast<uint8_t>(10 * (k + 1)));
}

// Pastes into row 1 of an empty layer and turns the values back into column numbers: 30 / 10 - 1 =
// 2. A pixel that was not painted comes out as -1. The nominal size is the pattern's own, so only
// the settings in info change the step.
std::vector<int> ColumnsTaken(
    const CImageTile8& pattern, int32_t destWidth, int32_t destX, const TPatternPasteInfo& info)
{
    CImageTile8 dest;
    dest.Resize(destWidth, 2);
    CDither dither;
    RenderPatternPaste8(nullptr, &dest, nullptr, NRECT(destX, 1, destWidth - destX, 1), nullptr, pattern,
        static_cast<float>(pattern.Width()), 1.0f, info, dither);
    std::vector<int> columns;
    for (int32_t x = destX; x < destWidth; ++x)
        columns.push_back(dest.GetPixel(x, 1) / 10 - 1);
    return columns;
}

TEST(PatternPaste, MagnificationSteps)
{
    // 65536 / 3 = 21845: columns 0 to 3 take pattern column 0, then every 3.
    TPatternPasteInfo info;
    info.magnification = 3;
    CImageTile8 pattern;
    NumberedColumns(pattern, 5);
    // Three steps make 65535, one short of a whole pixel, so column 3 still takes 0; at column 4,
    // 87380 / 65536 gives 1.
    EXPECT_EQ(ColumnsTaken(pattern, 12, 0, info), (std::vector<int> { 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3 }));
}

TEST(PatternPaste, CoordinatesWrapBothWays)
{
    CImageTile8 pattern;
    NumberedColumns(pattern, 7);
    const struct {
        int32_t position;
        std::vector<int> columns;
    } cases[] = { { -1, { 6, 0, 1 } }, { -7, { 0, 1, 2 } }, { -15, { 6, 0, 1 } }, { 9, { 2, 3, 4 } } };
    // Position -15 is the same as -1 after two turns of 7, and 9 the same as 2.
    for (const auto& c : cases) {
        TPatternPasteInfo info;
        info.positionX = c.position;
        EXPECT_EQ(ColumnsTaken(pattern, 3, 0, info), c.columns) << c.position;
    }
}

TEST(PatternPaste, FarPositionsOnTheWidestPageStayExact)
{
    // 65536 x 32000 + a position of 40000 pixels passes 32 bits.
    CImageTile8 pattern;
    NumberedColumns(pattern, 7);
    TPatternPasteInfo info;
    info.positionX = 40000;
    // The position in 1/65536 units is 72000 x 65536, about 4.7 billion. 72000 modulo 7 is 5, so
    // the columns are 5, 6 and 0.
    const std::vector<int> columns = ColumnsTaken(pattern, 32003, 32000, info);
    EXPECT_EQ(columns, (std::vector<int> { (32000 + 40000) % 7, (32001 + 40000) % 7, (32002 + 40000) % 7 }));
    // An angle this small still takes the rotated path, but its sine times 65536 is cut to 0, so
    // the columns must be those of the unrotated paste.
    info.angle = 1e-9;
    EXPECT_EQ(ColumnsTaken(pattern, 32003, 32000, info), columns);
}

TEST(PatternPaste, HueShift)
{
    const struct {
        uint32_t pixel;
        double shift;
        uint32_t shifted;
    } cases[] = {
        { 0x80808080u, 120, 0x80808080u }, // grey keeps any shift
        { 0xFFFF0000u, 120, 0xFF00FF00u },
        { 0x40FF0000u, -120, 0x400000FFu }, // alpha kept
        // Brought into one turn: 300 + 320 is 260 degrees, between blue
        // and magenta (folding once would give pure blue).
        { 0xFFFF00FFu, 320, 0xFF5500FFu },
        { 0xFFFF00FFu, 320 + 720, 0xFF5500FFu },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShiftPixelHue(c.pixel, c.shift), c.shifted) << std::hex << c.pixel << " " << c.shift;

    TPatternPasteInfo info;
    info.hueShift = 120;
    CImageTile32 large, small, copy;
    // 256 x 256 is 65536 pixels and is shifted pixel by pixel; 255 x 257 is 65535 and gets a
    // shifted copy. The two functions must agree on this limit, or a pattern would be shifted
    // twice or not at all.
    large.Resize(256, 256);
    small.Resize(255, 257);
    // The last pixel of the last row, to show that the copy reaches the far corner.
    small.SetPixel(254, 256, 0xFFFF0000u);
    EXPECT_TRUE(NeedsPerPixelHueShift(large, info));
    EXPECT_FALSE(NeedsPerPixelHueShift(small, info));
    EXPECT_FALSE(MakeHueShiftedPattern(copy, large, info));
    ASSERT_TRUE(MakeHueShiftedPattern(copy, small, info));
    EXPECT_EQ(copy.GetPixel(254, 256), 0xFF00FF00u);
    // Without a shift neither path applies and the pattern is used as it is.
    info.hueShift = 0;
    EXPECT_FALSE(NeedsPerPixelHueShift(large, info));
    EXPECT_FALSE(MakeHueShiftedPattern(copy, small, info));
}

TEST(PatternPaste, LargeColourPatternIsShiftedPixelByPixel)
{
    // 256 x 256 red: shifted as it is sampled; the copy path is not taken.
    CImageTile32 pattern;
    pattern.Resize(256, 256);
    pattern.Fill(0xFFFF0000u);
    CImageTile32 dest;
    dest.Resize(5, 3);
    TPatternPasteInfo info;
    info.hueShift = 240;
    CDither dither;
    // Red turned by 240 degrees is blue. The rectangle starts at x = 1, so the pixel at 0 must
    // stay empty.
    RenderPatternPaste32(&dest, nullptr, nullptr, NRECT(1, 1, 3, 1), nullptr, pattern, 256, 256, info, dither);
    EXPECT_EQ(dest.GetPixel(2, 1), 0xFF0000FFu);
    EXPECT_EQ(dest.GetPixel(0, 1), 0u);
}

// The writes onto a 1-bit layer: colour by the dither where the coverage
// reaches one half, ink only adding, bits at full strength.
TEST(PatternPaste, OneBitLayers)
{
    CDither dither;
    dither.SetStyle(1); // a plain threshold at one half
    CImageTile32 white;
    white.Resize(4, 4);
    white.Fill(0xFFFFFFFFu);
    CImageTile8 noInk;
    noInk.Resize(4, 4);
    CImageTile1 bits;
    bits.Resize(4, 4);
    bits.Fill(1);
    CImageTile8 mask;
    mask.Resize(8, 1);
    // 127 and 128 lie on either side of one half; columns 2, 3, 4 and 6 reach it.
    const uint8_t coverage[8] = { 0, 127, 128, 255, 255, 20, 200, 0 };
    for (int32_t x = 0; x < 8; ++x)
        mask.SetPixel(x, 0, coverage[x]);

    // A full row with one gap at column 4, which tells clearing, setting and leaving alone apart.
    const auto layer = [](CImageTile1& dest) {
        dest.Resize(8, 1);
        dest.Fill(1);
        dest.SetPixel(4, 0, 0);
    };
    const auto row = [](const CImageTile1& dest) {
        std::string s;
        for (int32_t x = 0; x < 8; ++x)
            s += dest.GetPixel(x, 0) ? '1' : '0';
        return s;
    };
    TPatternPasteInfo info;
    CImageTile1 dest;
    layer(dest);
    // White ink is 0, which the dither clears; mask 0 and 127 keep the bits.
    RenderPatternPaste32(nullptr, nullptr, &dest, NRECT(0, 0, 8, 1), &mask, white, 4, 4, info, dither);
    EXPECT_EQ(row(dest), "11000101");
    layer(dest);
    // Ink 0 changes nothing even at full coverage, where the white colour pattern above cleared
    // the bits.
    RenderPatternPaste8(nullptr, nullptr, &dest, NRECT(0, 0, 8, 1), &mask, noInk, 4, 4, info, dither);
    EXPECT_EQ(row(dest), "11110111");
    // Density 30 % does not weaken a bit pattern on a bit layer.
    info.density = 77;
    // The row starts empty this time, so the bits that appear are those the pattern set.
    dest.Resize(8, 1);
    dest.FreeTiles();
    RenderPatternPaste1(nullptr, nullptr, &dest, NRECT(0, 0, 8, 1), &mask, bits, 4, 4, info);
    EXPECT_EQ(row(dest), "00111010");
}

TEST(PatternPaste, DensityScalesTheMaskCoverage)
{
    CImageTile1 bits;
    bits.Resize(3, 3);
    bits.Fill(1);
    CImageTile8 mask;
    mask.Resize(4, 1);
    const uint8_t coverage[4] = { 77, 128, 255, 1 };
    for (int32_t x = 0; x < 4; ++x)
        mask.SetPixel(x, 0, coverage[x]);
    // With density 128 a coverage of 77 becomes 9856 / 255 = 38, and 1 becomes 0. The bit pattern
    // is full, so the empty layer shows the coverage itself.
    const struct {
        int density;
        uint8_t values[4];
    } cases[] = { { 255, { 77, 128, 255, 1 } }, { 128, { 38, 64, 128, 0 } }, { 0, { 0, 0, 0, 0 } } };
    for (const auto& c : cases) {
        CImageTile8 dest;
        dest.Resize(4, 1);
        TPatternPasteInfo info;
        info.density = c.density;
        RenderPatternPaste1(nullptr, &dest, nullptr, NRECT(0, 0, 4, 1), &mask, bits, 3, 3, info);
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(dest.GetPixel(x, 0), c.values[x]) << c.density << " at " << x;
    }
}

TEST(PatternPaste, SkippedPixelsMakeNoTiles)
{
    // The mask covers only the second tile column; protect alpha writes
    // only into tiles that exist.
    CImageTile8 ink;
    ink.Resize(2, 2);
    ink.Fill(255);
    CImageTile8 mask;
    mask.Resize(300, 10);
    // Column 200 lies in the second of three tiles, the only one that may come into being.
    mask.SetPixel(200, 4, 255);
    CDither dither;
    TPatternPasteInfo info;
    CImageTile32 dest;
    dest.Resize(300, 10);
    RenderPatternPaste8(&dest, nullptr, nullptr, NRECT(0, 0, 300, 10), &mask, ink, 2, 2, info, dither);
    EXPECT_EQ(dest.CountTiles(), 1);
    EXPECT_EQ(dest.GetPixel(200, 4), 0xFF000000u);
    // With alpha protected an empty page has nothing to colour, so even a full paste without a
    // mask leaves it without tiles.
    info.protectAlpha = true;
    CImageTile32 kept;
    kept.Resize(300, 10);
    RenderPatternPaste8(&kept, nullptr, nullptr, NRECT(0, 0, 300, 10), nullptr, ink, 2, 2, info, dither);
    EXPECT_EQ(kept.CountTiles(), 0);
}

TEST(PatternPaste, SmoothSamplers)
{
    CImageTile8 ink;
    ink.Resize(2, 1);
    ink.SetPixel(0, 0, 200);
    CImageTile1 bits;
    bits.Resize(2, 2);
    bits.SetPixel(1, 0, 1);
    CImageTile32 colour;
    colour.Resize(2, 1);
    colour.SetPixel(0, 0, 0xFF0000FFu);
    colour.SetPixel(1, 0, 0x80FF0000u);
    // Half way across: weights 127 and 128 of 255 in x.
    EXPECT_EQ(SamplePattern8Smooth(ink, 0x8000, 0), 200 * 127 / 255 + 0);
    EXPECT_EQ(SamplePattern1Smooth(bits, 0x8000, 0), 128);
    // Wrapping: x = -0.5 mixes the last column with the first.
    EXPECT_EQ(SamplePattern1Smooth(bits, -0x8000, 0), 127);
    // Alpha is (255 x 127 + 128 x 128) / 255 = 191. The red pixel has the slightly larger weight
    // but half the alpha, and blue still wins, so the colours are weighted by alpha.
    const uint32_t mixed = SamplePattern32Smooth(colour, 0x8000, 0);
    EXPECT_EQ(mixed >> 24, (255u * 127 + 128u * 128) / 255);
    EXPECT_GT(mixed & 0xFF, (mixed >> 16) & 0xFF);
    CImageTile32 flat;
    flat.Resize(3, 3);
    EXPECT_EQ(SamplePattern32Smooth(flat, 0x18000, 0x8000), 0u);
    // Colour under zero alpha must not come through: the result is 0 as a whole. A uniform picture
    // with some alpha must come back unchanged, without rounding loss.
    flat.Fill(0x00123456u);
    EXPECT_EQ(SamplePattern32Smooth(flat, 0x18000, 0x8000), 0u);
    flat.Fill(0x80123456u);
    EXPECT_EQ(SamplePattern32Smooth(flat, 0x18000, 0x8000), 0x80123456u);
}

// A progress callback that answers false from its first call.
bool StopAtOnce(TProgressInfo)
{
    return false;
}

TEST(PatternPaste, ProgressNeverStopsTheRender)
{
    CImageTile8 ink;
    ink.Resize(1, 1);
    ink.Fill(255);
    CImageTile8 dest;
    dest.Resize(3, 40);
    TPatternPasteInfo info;
    info.progress = StopAtOnce;
    CDither dither;
    RenderPatternPaste8(nullptr, &dest, nullptr, NRECT(0, 0, 3, 40), nullptr, ink, 1, 1, info, dither);
    // The last pixel of the last row is painted, so the answer did not cut the render short.
    EXPECT_EQ(dest.GetPixel(2, 39), 255);
}

} // namespace
} // namespace kiln
