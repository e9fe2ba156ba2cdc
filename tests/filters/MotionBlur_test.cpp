#include "filters/MotionBlur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "FilterTestScope.h"
#include "filters/BlurTileWalk.h"
#include "image/CImageTile.h"
#include "image/ProgressRecorder.h"
#include "image/RowOpsIsa.h"
#include "image/TFilterScope.h"

namespace kiln {
namespace {

using test::Area;

// Row 3 of a 300 x 200 image holds 10, 40, 70, ... from x = 120 on, so
// the pixels around the tile edge at x = 128 see both tiles.
void Ramp8(CImageTile8& image)
{
    image.Resize(300, 200);
    for (int32_t x = 120; x < 140; ++x)
        image.SetPixel(x, 3, static_cast<uint8_t>(10 + 30 * ((x - 120) % 8)));
}

TEST(MotionBlur, StrengthOneAveragesTwoLeftTwoHereOneRight)
{
    CImageTile8 image, before;
    Ramp8(image);
    Ramp8(before);
    TFilterScope scope = Area(0, 0, 300, 200);
    MotionBlur8(scope, image, 1.0, 0.0);
    for (int32_t x = 121; x < 139; ++x) {
        const int expected
            = (2 * before.GetPixel(x - 1, 3) + 2 * before.GetPixel(x, 3) + before.GetPixel(x + 1, 3)) / 5;
        EXPECT_EQ(image.GetPixel(x, 3), expected) << x;
    }
    EXPECT_EQ(image.GetPixel(125, 2), 0) << "nothing spreads across rows";

    // Straight down: the same samples along y, none along x.
    CImageTile8 column;
    column.Resize(40, 50);
    const uint8_t values[4] = { 200, 20, 90, 160 };
    for (int32_t i = 0; i < 4; ++i)
        column.SetPixel(7, 20 + i, values[i]);
    TFilterScope whole = Area(0, 0, 40, 50);
    MotionBlur8(whole, column, 1.0, std::numbers::pi / 2);
    EXPECT_EQ(column.GetPixel(7, 21), (2 * 200 + 2 * 20 + 90) / 5);
    EXPECT_EQ(column.GetPixel(7, 22), (2 * 20 + 2 * 90 + 160) / 5);
    EXPECT_EQ(column.GetPixel(7, 24), (2 * 160) / 5);
    EXPECT_EQ(column.GetPixel(8, 21), 0);
    EXPECT_EQ(column.GetPixel(6, 21), 0);
}

TEST(MotionBlur, DiagonalStepsLeanTowardSmallerCoordinates)
{
    // At 45 degrees a half step is 23170 / 65536 of a pixel on both axes:
    // steps -2 and -1 land on (x - 1, y - 1), steps 0 .. 2 on (x, y).
    CImageTile8 image;
    image.Resize(60, 40);
    image.SetPixel(10, 5, 250);
    image.SetPixel(11, 6, 50);
    TFilterScope scope = Area(0, 0, 60, 40);
    MotionBlur8(scope, image, 1.0, std::numbers::pi / 4);
    EXPECT_EQ(image.GetPixel(11, 6), (2 * 250 + 3 * 50) / 5);
    EXPECT_EQ(image.GetPixel(10, 5), 3 * 250 / 5);
    EXPECT_EQ(image.GetPixel(11, 5), 0);
    EXPECT_EQ(image.GetPixel(10, 6), 0);
}

TEST(MotionBlur, OnlySamplesInsideTheImageAndInStoredTilesCount)
{
    // Tile 0 absent, tile 1 holds half-transparent red from x = 128 to 131
    // and a transparent but coloured pixel at 132.
    CImageTile32 image;
    image.Resize(260, 100);
    for (int32_t x = 128; x < 132; ++x)
        image.SetPixel(x, 40, 0x80ff2040);
    image.SetPixel(132, 40, 0x0000ff00);
    image.SetPixel(259, 41, 0xc0102030);
    TFilterScope scope = Area(0, 0, 260, 100);
    MotionBlur32(scope, image, 1.0, 0.0);
    struct Case {
        int32_t x, y;
        uint32_t expected;
        const char* why;
    } cases[] = {
        { 128, 40, 0x80ff2040, "x 127 lies in an absent tile: three samples, all red" },
        { 129, 40, 0x80ff2040, "all five samples red" },
        { 131, 40, 0x66ff2040, "one of five samples transparent: alpha 0x80 x 4 / 5" },
        { 132, 40, 0x33ff2040, "three of five transparent: alpha 0x80 x 2 / 5" },
        { 133, 40, 0, "every counted sample transparent, one of them coloured" },
        { 127, 40, 0x80ff2040, "only x 128 counts" },
        { 126, 40, 0, "in a processed tile, no sample counted" },
        { 259, 41, 0x60102030, "x 260 lies outside: two of four samples coloured" },
        { 258, 41, 0x26102030, "one of five samples coloured" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(image.GetPixel(c.x, c.y), c.expected) << c.why;
}

TEST(MotionBlur, ColourIsWeightedByAlpha)
{
    CImageTile32 image;
    image.Resize(50, 30);
    image.SetPixel(20, 9, 0xff0000f0);
    image.SetPixel(21, 9, 0x40f00000);
    TFilterScope scope = Area(0, 0, 50, 30);
    MotionBlur32(scope, image, 1.0, 0.0);
    // Samples 20, 20, 21, 21, 22 for x = 21: alpha (2 x 255 + 2 x 64) / 5,
    // red 2 x 64 x 240 / 638, blue 2 x 255 x 240 / 638.
    EXPECT_EQ(image.GetPixel(21, 9), 0x7f3000bfu);

    // Far from the image's edges, with its three tiles stored, every lane
    // counts five samples: alpha 1 or 2 of 5 rounds to 0, colour stays
    // whole (x 199 has the faint pixel once, 200 and 201 twice).
    CImageTile32 faint;
    faint.Resize(300, 30);
    faint.SetPixel(5, 20, 0xff000000);
    faint.SetPixel(290, 20, 0xff000000);
    faint.SetPixel(200, 9, 0x01c08040);
    TFilterScope whole = Area(0, 0, 300, 30);
    MotionBlur32(whole, faint, 1.0, 0.0);
    for (const int32_t x : { 199, 200, 201 })
        EXPECT_EQ(faint.GetPixel(x, 9), 0x00c08040u) << x;
    EXPECT_EQ(faint.GetPixel(198, 9), 0u);
    EXPECT_EQ(faint.GetPixel(202, 9), 0u);
}

TEST(MotionBlur, TilesMeetingTheAreaAreRewrittenWholeOthersNotAtAll)
{
    CImageTile8 image;
    image.Resize(400, 300);
    image.SetPixel(10, 10, 200); // tile (0, 0), outside the area
    image.SetPixel(140, 140, 100); // tile (1, 1), inside it
    image.SetPixel(300, 140, 80); // tile (2, 1), outside the area
    TFilterScope scope = Area(150, 150, 20, 20);
    MotionBlur8(scope, image, 1.0, 0.0);
    // The tile range of the area starts at its tile and reaches two tiles
    // beyond its end: columns and rows 1 to 3.
    EXPECT_EQ(image.GetPixel(141, 140), (2 * 100) / 5);
    EXPECT_EQ(image.GetPixel(140, 140), (2 * 100) / 5) << "far outside the area, in its tile";
    EXPECT_EQ(image.GetPixel(301, 140), (2 * 80) / 5);
    EXPECT_EQ(image.GetPixel(10, 10), 200);
    EXPECT_EQ(image.GetPixel(11, 10), 0);
    EXPECT_EQ(image.FindTile(3, 1), nullptr) << "processed, all zero: no tile made";

    // Into an empty destination: a tile whose only set results lie in the
    // last columns of a narrow edge tile (x 256 .. 299) is still made.
    CImageTile8 edge, blurred;
    edge.Resize(300, 30);
    edge.SetPixel(297, 5, 200);
    blurred.Resize(300, 30);
    TFilterScope all = Area(0, 0, 300, 30);
    MotionBlurFrom8(all, edge, blurred, 1.0, 0.0);
    EXPECT_EQ(blurred.GetPixel(298, 5), 2 * 200 / 5);
    EXPECT_EQ(blurred.GetPixel(296, 5), 200 / 5);

    CImageTile8 far;
    far.Resize(700, 300);
    far.SetPixel(600, 10, 90);
    TFilterScope near = Area(0, 0, 10, 10);
    MotionBlur8(near, far, 1.0, 0.0);
    EXPECT_EQ(far.GetPixel(600, 10), 90) << "tile (4, 0) lies beyond the area's range";
}

TEST(MotionBlur, ATileIsSkippedWithoutStoredTilesInItsNeighbourhood)
{
    // The neighbourhood grows with the steps: 1 tile, 2 from n 128, 3 from
    // n 256.
    struct Case {
        double strength;
        int32_t processedColumns;
    } cases[] = { { 63.5, 2 }, { 64.0, 3 }, { 127.5, 3 }, { 128.0, 4 } };
    for (const Case& c : cases)
        EXPECT_EQ(test::ProcessedColumns([&](TFilterScope& s, const CImageTile8& from, CImageTile8& to) {
            MotionBlurFrom8(s, from, to, c.strength, std::numbers::pi / 2);
        }),
            c.processedColumns)
            << c.strength;
}

TEST(MotionBlur, TheMaskBlendsDividingAgainstTheSource)
{
    CImageTile8 image;
    image.Resize(64, 48);
    image.SetPixel(30, 20, 250);
    CImageTile8 mask;
    mask.Resize(80, 60);
    // The layer lies at (5, 3) on the canvas.
    mask.SetPixel(35, 23, 100); // over (30, 20)
    mask.SetPixel(36, 23, 255); // over (31, 20)
    TFilterScope scope = Area(0, 0, 64, 48);
    scope.mask = &mask;
    scope.maskX = 5;
    scope.maskY = 3;
    MotionBlur8(scope, image, 1.0, 0.0);
    const int blurred30 = 2 * 250 / 5, blurred31 = 2 * 250 / 5;
    EXPECT_EQ(image.GetPixel(30, 20), (100 * blurred30 + 155 * 250) / 255);
    EXPECT_EQ(image.GetPixel(31, 20), blurred31);
    EXPECT_EQ(image.GetPixel(29, 20), 0) << "mask 0 keeps the old value";

    CImageTile32 colour;
    colour.Resize(64, 48);
    colour.SetPixel(30, 20, 0xf0a06020);
    MotionBlur32(scope, colour, 1.0, 0.0);
    // Blurred: alpha 0xf0 x 2 / 5 = 0x60, colour kept; then blended.
    const auto channel = [](uint32_t fresh, uint32_t old) { return (100 * fresh + 155 * old) / 255; };
    EXPECT_EQ(colour.GetPixel(30, 20),
        channel(0x60, 0xf0) << 24 | channel(0xa0, 0xa0) << 16 | channel(0x60, 0x60) << 8 | channel(0x20, 0x20));
}

// The sampling rule written out plainly, one pixel at a time.
uint32_t ReferencePixel(const CImageTile32& source, int32_t x, int32_t y, double strength, double angle)
{
    const auto dx = static_cast<int64_t>(std::cos(angle) * 65536.0 / 2.0);
    const auto dy = static_cast<int64_t>(std::sin(angle) * 65536.0 / 2.0);
    const auto n = static_cast<int64_t>(2.0 * strength);
    int64_t c = 0, sa = 0, sr = 0, sg = 0, sb = 0;
    for (int64_t k = -n; k <= n; ++k) {
        const int64_t sx = x + ((dx * k) >> 16), sy = y + ((dy * k) >> 16);
        if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()
            || !source.FindTile(static_cast<int32_t>(sx / 128), static_cast<int32_t>(sy / 128)))
            continue;
        const uint32_t p = source.GetPixel(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
        const int64_t a = p >> 24;
        ++c;
        sa += a;
        sr += a * ((p >> 16) & 0xff);
        sg += a * ((p >> 8) & 0xff);
        sb += a * (p & 0xff);
    }
    if (c == 0 || sa == 0)
        return 0;
    return static_cast<uint32_t>(sa / c << 24 | sr / sa << 16 | sg / sa << 8 | sb / sa);
}

// Scattered pixels of varied alpha over a 700 x 260 image whose tile
// (2, 1) is absent.
void Scatter(CImageTile32& image)
{
    image.Resize(700, 260);
    uint32_t state = 12345;
    for (int32_t i = 0; i < 6000; ++i) {
        state = state * 1103515245u + 12345u;
        const auto x = static_cast<int32_t>(state % 700), y = static_cast<int32_t>((state >> 12) % 260);
        if (x / 128 == 2 && y / 128 == 1)
            continue;
        image.SetPixel(x, y, state | 0x10000000u);
    }
}

TEST(MotionBlur, EveryWayOfSummingFollowsTheSamplingRule)
{
    CImageTile32 source;
    Scatter(source);
    struct Case {
        double strength, angle;
        const char* path;
    } cases[] = {
        { 3.5, 0.0, "window" },
        { 20.0, 2.4, "window" },
        { 128.0, -1.1, "window" },
        { 800.0, std::numbers::pi / 4, "runs read from the tiles (window too large)" },
        { 10.0, 0.3, "runs of three across" },
        { 6.0, std::numbers::pi / 2, "pairs straight down" },
        { 100.0, 3.0, "runs of seven leaning back" },
        { 100.0, std::numbers::pi / 4, "diagonal runs of five, strips of 99 and 29 rows" },
        { 200.0, 2.4, "window of pixels (planes too large)" },
    };
    const bool hadAvx2 = RowOpsUseAvx2();
    for (const Case& c : cases) {
        CImageTile32 fast, plain;
        TFilterScope scope = Area(0, 0, 700, 260);
        fast.Resize(700, 260);
        plain.Resize(700, 260);
        MotionBlurFrom32(scope, source, fast, c.strength, c.angle);
        AllowRowOpsAvx2(false);
        MotionBlurFrom32(scope, source, plain, c.strength, c.angle);
        AllowRowOpsAvx2(hadAvx2);
        for (int32_t y = 0; y < 260; y += 7)
            for (int32_t x = y % 5; x < 700; x += 13) {
                ASSERT_EQ(fast.GetPixel(x, y), ReferencePixel(source, x, y, c.strength, c.angle))
                    << c.path << " " << c.strength << " at " << x << ", " << y;
                ASSERT_EQ(plain.GetPixel(x, y), fast.GetPixel(x, y)) << "baseline build, " << c.strength;
            }
    }
}

TEST(MotionBlur, SumsPastTwoToThe31SumInWideLanes)
{
    // 2 x 16600 + 1 samples of opaque white in the middle of the row:
    // alpha x colour sums to 255 x 255 x 33201, past 2^31.
    constexpr int32_t kWide = 17000;
    CImageTile32 source, blurred;
    source.Resize(kWide, 1);
    const std::vector<uint32_t> white(kWide, 0xffffffffu);
    source.WriteSpan(white.data(), 0, 0, kWide);
    blurred.Resize(kWide, 1);
    TFilterScope scope = Area(0, 0, kWide, 1);
    MotionBlurFrom32(scope, source, blurred, 8300.0, 0.0);
    for (const int32_t x : { 8500, 100, kWide - 3 })
        EXPECT_EQ(blurred.GetPixel(x, 0), 0xffffffffu) << x;
}

// The lanes' sums are divided through a float estimate, a quotient or a
// product with the divisor's inverse, set right by one step each way:
// every quotient (0 .. 255) of every divisor the lanes can hold (up to 255
// x 33000 summed alphas) at its exact multiple and one below and above,
// where an estimate rounded across the integer shows.
TEST(MotionBlur, LaneQuotientsAreTheIntegerOnes)
{
    constexpr uint64_t kLargestSum = uint64_t { 255 } * 255 * 33000;
    int64_t wrong = 0;
    const auto check = [&wrong](uint32_t d) {
        for (uint64_t k = 0; k < 256; ++k)
            for (const int64_t step : { int64_t { -1 }, int64_t { 0 }, int64_t { 1 }, int64_t { d } - 1 }) {
                const int64_t x = static_cast<int64_t>(k * d) + step;
                if (x < 0 || static_cast<uint64_t>(x) > kLargestSum || static_cast<uint64_t>(x) / d > 255)
                    continue;
                const uint32_t got = blur::SmallQuotient(static_cast<uint32_t>(x), d);
                if (got != static_cast<uint64_t>(x) / d && wrong++ < 5)
                    ADD_FAILURE() << x << " / " << d << " gave " << got;
                const uint32_t byInverse = blur::SmallQuotient(static_cast<uint32_t>(x), d, blur::Inverse(d));
                if (byInverse != static_cast<uint64_t>(x) / d && wrong++ < 5)
                    ADD_FAILURE() << x << " x 1 / " << d << " gave " << byInverse;
            }
    };
    for (uint32_t d = 1; d <= 70000; ++d)
        check(d);
    for (uint32_t d = 70001; d <= 255 * 33000; d += 1009)
        check(d);
    for (const uint32_t d : { (1u << 17) - 1, 1u << 17, (1u << 23) - 1, 1u << 23, (1u << 23) + 1, 255u * 33000 })
        check(d);
    EXPECT_EQ(wrong, 0);
}

class MotionBlurProgress : public ProgressRecorder { };

TEST_F(MotionBlurProgress, ReportsAsEachRowOfTilesFinishes)
{
    CImageTile8 image;
    image.Resize(300, 130);
    image.SetPixel(260, 5, 9);
    TFilterScope scope = Area(0, 0, 300, 130);
    scope.progress = &Record;
    MotionBlur8(scope, image, 1.0, 0.0);
    // The image's grid has two rows of tiles; each row is one band, and its
    // share goes out once it is done.
    std::vector<double> percents;
    for (const TProgressInfo& r : reports)
        percents.push_back(r.percent);
    EXPECT_EQ(percents, (std::vector<double> { 50, 100 }));
}

} // namespace
} // namespace kiln
