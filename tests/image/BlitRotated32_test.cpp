#include "image/BlitRotated32.h"

#include <gtest/gtest.h>

#include "image/CImage32.h"
#include "support/ImageCompare.h"

#include <cmath>
#include <limits>

namespace kiln {
namespace {

constexpr double kQuarter = 1.5707963267948966;

TEST(SampleBilinear32, WholePositionGivesThePixelAndEdgesFadeWithoutDarkening)
{
    CImage32 source(3, 2);
    source.Fill(0);
    source.SetPixel(1, 0, 0xC0123456u);
    source.SetPixel(2, 0, 0xFF80A0C0u);
    // Exactly on a pixel: weights 255, 0, 0, 0.
    EXPECT_EQ(SampleBilinear32(source, 1 << 16, 0), 0xC0123456u);
    EXPECT_EQ(SampleBilinear32(source, 2 << 16, 0), 0xFF80A0C0u);
    // Half-way to the transparent pixel below: the colour stays, alpha falls.
    const uint32_t below = SampleBilinear32(source, 2 << 16, 1 << 15);
    EXPECT_EQ(below & 0xFFFFFFu, 0x80A0C0u);
    EXPECT_LT(below >> 24, 0xFFu);
    EXPECT_GT(below >> 24, 0x70u);
    // Half-way past the right edge: outside counts as transparent.
    const uint32_t right = SampleBilinear32(source, (2 << 16) + (1 << 15), 0);
    EXPECT_EQ(right & 0xFFFFFFu, 0x80A0C0u);
    EXPECT_LT(right >> 24, 0x90u);
    // Wholly outside: transparent black.
    EXPECT_EQ(SampleBilinear32(source, -(2 << 16), 5 << 16), 0u);
}

// A 4 x 3 source of distinct opaque pixels.
CImage32 Numbered()
{
    CImage32 source(4, 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            source.SetPixel(x, y, 0xFF000000u | static_cast<uint32_t>(y * 16 + x + 1));
    return source;
}

TEST(BlitRotated32, UnturnedPlacesTheSourceCentreAtTheDestinationCentre)
{
    CImage32 dest(6, 5);
    dest.Fill(0x11111111u);
    // Source point (1.5, 1.5) at destination (3, 2): the source lands
    // shifted by (2, 1).
    BlitRotated32(dest, Numbered(), 0.0, 1.0, false, nullptr, 1, 1);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 6; ++x) {
            const int32_t sx = x - 2, sy = y - 1;
            const bool inside = sx >= 0 && sx < 4 && sy >= 0 && sy < 3;
            EXPECT_EQ(dest.GetPixel(x, y), inside ? Numbered().GetPixel(sx, sy) : 0x11111111u) << x << "," << y;
        }
}

TEST(BlitRotated32, QuarterTurnScaleAndFactors)
{
    // Turned a quarter: destination column i shows source row i, bottom up.
    CImage32 turned(3, 4);
    turned.Fill(0);
    BlitRotated32(turned, Numbered(), kQuarter, 1.0, false, nullptr, 1, 1);
    // Twice the size, source point (2.5, 1.5) at (4, 3): destination x shows
    // source x 0.5 + x / 2, destination y source y y / 2.
    CImage32 doubled(8, 6);
    doubled.Fill(0);
    BlitRotated32(doubled, Numbered(), 0.0, 2.0, false, nullptr, 2, 1);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            EXPECT_EQ(doubled.GetPixel(x, y), Numbered().GetPixel((x + 1) / 2, y / 2)) << x << "," << y;
    // A mirrored x axis reads the source right to left: destination x shows
    // source x 3.5 - x.
    CImage32 mirrored(4, 3);
    mirrored.Fill(0);
    const CVector2<double> flip(-1.0, 1.0);
    BlitRotated32(mirrored, Numbered(), 0.0, 1.0, false, &flip, 1, 1);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(mirrored.GetPixel(x, y), Numbered().GetPixel(3 - x, y)) << x << "," << y;
    for (int32_t j = 0; j < 4; ++j)
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(turned.GetPixel(i, j), Numbered().GetPixel(3 - j, i)) << i << "," << j;
}

TEST(BlitRotated32, OutsideNearestKeepsAndBilinearClears)
{
    CImage32 dest(5, 5);
    dest.Fill(0x22334455u);
    // Far off the source: nothing maps inside.
    BlitRotatedRect32(dest, Numbered(), 0.3, 1.0, false, nullptr, 0, 0, 5, 5, 100, 100);
    EXPECT_EQ(dest.GetPixel(4, 1), 0x22334455u);
    BlitRotatedRect32(dest, Numbered(), 0.3, 1.0, true, nullptr, 1, 1, 2, 3, 100, 100);
    EXPECT_EQ(dest.GetPixel(1, 1), 0u);
    EXPECT_EQ(dest.GetPixel(2, 3), 0u);
    EXPECT_EQ(dest.GetPixel(3, 1), 0x22334455u);
    EXPECT_EQ(dest.GetPixel(1, 4), 0x22334455u);
}

TEST(BlitRotated32, UnusableScaleOrAngleDrawsNothing)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double angle, scale;
    } cases[] = { { 0, 0 }, { 0, kNaN }, { kNaN, 1 }, { kInf, 1 }, { 0, -kInf }, { 0, 1e-300 } };
    for (const auto& c : cases) {
        CImage32 dest(4, 4);
        dest.Fill(0x5A5A5A5Au);
        BlitRotated32(dest, Numbered(), c.angle, c.scale, true, nullptr, 1, 1);
        EXPECT_EQ(dest.GetPixel(1, 2), 0x5A5A5A5Au) << c.angle << " " << c.scale;
    }
}

TEST(BlitRotated32, FarPositionsAndSmallScalesStepIn64Bits)
{
    // A centre near the largest page side and a scale that makes each step
    // thousands of source pixels: 32-bit 16.16 values would wrap and land
    // back inside the source.
    CImage32 source(2, 2);
    source.Fill(0xFF00FF00u);
    CImage32 dest(64, 4);
    dest.Fill(0x01020304u);
    BlitRotated32(dest, source, 0.0, 1.0, false, nullptr, 32760, 0);
    BlitRotated32(dest, source, 0.0, 1.0 / 4096, false, nullptr, 0, 0);
    for (int32_t x = 0; x < 64; ++x)
        EXPECT_EQ(dest.GetPixel(x, 2), x == 32 ? 0xFF00FF00u : 0x01020304u) << x;
}

TEST(DrawRotatedAbout, PaintsEverySampleButEmptyOnesOverWhatIsThere)
{
    constexpr uint32_t kGrey = 0xFF404040u;
    constexpr uint32_t kHalfRed = 0x80FF0000u;
    CImage32 source(3, 2);
    source.Fill(0);
    source.SetPixel(1, 0, 0xFF0000FFu);
    source.SetPixel(2, 0, kHalfRed);
    source.SetPixel(0, 1, 0xFF00FF00u);
    CImage32 dest(7, 5);
    dest.Fill(kGrey);
    // The destination centre (3, 2) shows source point (1, 1): source (x, y)
    // lands on (x + 2, y + 1).
    DrawRotatedAbout(dest, source, 0.0, 1.0, false, 1.0, 1.0, 1, 1);
    CImage32 painted(1, 1);
    painted.Fill(kGrey);
    painted.PaintPixel(0, 0, kHalfRed, 255);
    EXPECT_EQ(dest.GetPixel(3, 1), 0xFF0000FFu);
    EXPECT_EQ(dest.GetPixel(4, 1), painted.GetPixel(0, 0)) << "a half-opaque sample is painted over";
    EXPECT_NE(painted.GetPixel(0, 0), kHalfRed);
    EXPECT_EQ(dest.GetPixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(dest.GetPixel(2, 1), kGrey) << "an empty sample leaves the pixel";
    EXPECT_EQ(dest.GetPixel(3, 2), kGrey);
    EXPECT_EQ(dest.GetPixel(0, 0), kGrey) << "outside the source";
    EXPECT_EQ(dest.GetPixel(6, 4), kGrey);
}

TEST(DrawRotatedAbout, OpaqueSourceLandsWhereTheTurnedBlitPutsIt)
{
    const CImage32 opaque = Numbered();
    for (const bool smooth : { false, true }) {
        CImage32 painted(21, 17), replaced(21, 17);
        painted.Fill(0);
        replaced.Fill(0);
        DrawRotatedAbout(painted, opaque, -0.7, 1.5, smooth, 1.0, 2.0, 4, 3);
        const CVector2<double> scale(1.0, 2.0);
        BlitRotated32(replaced, opaque, -0.7, 1.5, smooth, &scale, 4, 3);
        // On a clear destination, painting a sample is writing it.
        EXPECT_TRUE(test::SamePixels(painted, replaced)) << smooth;
    }
}

} // namespace
} // namespace kiln
