/*
 * Checks the levels and tone curve filters, first through the 256-entry byte tables they map
 * values with, then on small images. The table tests pin rounding, clamping and degenerate
 * settings one input at a time. The image tests then show that red, green and blue each follow
 * their own setting, that alpha is kept, and that the 8-bit forms map their single channel the
 * same way.
 */
#include "filters/FilterLevel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "filters/FilterToneCurve.h"
#include "image/CImageTile.h"
#include "image/TFilterScope.h"

namespace kiln {
namespace {

// Leaves mid at its default, so the expected values here depend on the two ranges and gamma only.
TLevelParam Level(int low, int high, int outLow, int outHigh, double gamma = 1.0)
{
    TLevelParam p;
    p.low = low;
    p.high = high;
    p.outLow = outLow;
    p.outHigh = outHigh;
    p.gamma = gamma;
    return p;
}

TEST(MakeLevelTable, Mappings)
{
    struct Case {
        TLevelParam param;
        int input, expected;
    };
    // Results are cut, not rounded: the cube root of 64 / 255 times 255 is about 160.8 and gives
    // 160. Inside a range, 150 in 100..200 is halfway, so 20 + 0.5 x 210 = 125.
    const Case cases[] = {
        // Gamma 0.5 squares t, 3.0 takes its cube root.
        { Level(0, 255, 0, 255, 0.5), 128, 64 },
        { Level(0, 255, 0, 255, 3.0), 64, 160 },
        // Crossed output thumbs invert.
        { Level(0, 255, 255, 0), 0, 255 },
        { Level(0, 255, 255, 0), 255, 0 },
        { Level(0, 255, 255, 0), 100, 155 },
        // Input range 100..200 onto 20..230.
        { Level(100, 200, 20, 230), 0, 20 },
        { Level(100, 200, 20, 230), 100, 20 },
        { Level(100, 200, 20, 230), 150, 125 },
        { Level(100, 200, 20, 230), 200, 230 },
        { Level(100, 200, 20, 230), 255, 230 },
        // No input range: a step at low instead of 0 / 0.
        { Level(90, 90, 20, 230), 89, 20 },
        { Level(90, 90, 20, 230), 90, 230 },
        { Level(120, 60, 20, 230), 119, 20 },
        { Level(120, 60, 20, 230), 120, 230 },
        // A gamma of 0 or below stays inside a byte.
        { Level(0, 255, 0, 255, 0.0), 128, 0 },
        { Level(0, 255, 0, 255, -1.0), 128, 255 },
    };
    for (const Case& c : cases) {
        uint8_t table[256];
        MakeLevelTable(table, c.param);
        EXPECT_EQ(table[c.input], c.expected) << c.param.low << ".." << c.param.high << " -> " << c.param.outLow << ".."
                                              << c.param.outHigh << " g " << c.param.gamma << " at " << c.input;
    }
}

TEST(MakeLevelTable, DefaultIsTheIdentity)
{
    uint8_t table[256];
    MakeLevelTable(table, TLevelParam {});
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(table[i], i);
}

TEST(FilterLevel, EachChannelItsOwnRecordAndEightBits)
{
    TFilterScope scope;
    scope.area = NRECT(0, 0, 6, 5);
    CImageTile32 image;
    image.Resize(6, 5);
    // Red 100 inverts to 155 (9b), green 150 maps to 125 (7d), blue 100 passes the default record
    // unchanged, and alpha 90 stays.
    image.SetPixel(5, 4, 0x90649664u);
    FilterLevel32(scope, image, Level(0, 255, 255, 0), Level(100, 200, 20, 230), TLevelParam {});
    EXPECT_EQ(image.GetPixel(5, 4), 0x909b7d64u);

    CImageTile8 gray;
    gray.Resize(300, 200);
    gray.SetPixel(299, 199, 150);
    scope.area = NRECT(0, 0, 300, 200);
    // Output low 10: absent tiles are made and filled.
    FilterLevel8(scope, gray, Level(100, 200, 10, 230));
    // Halfway through the input range: 10 + 0.5 x 220 = 120.
    EXPECT_EQ(gray.GetPixel(299, 199), 120);
    EXPECT_EQ(gray.GetPixel(0, 0), 10);
    // With tiles of 128 pixels a side, 300 x 200 takes 3 across and 2 down.
    EXPECT_EQ(gray.CountTiles(), 6);
}

TEST(MakeToneCurveTable, TruncatesAndHolds)
{
    double curve[256];
    for (int i = 0; i < 256; ++i)
        curve[i] = i;
    curve[1] = 12.9;
    curve[2] = -3.0;
    curve[3] = 300.0;
    // NaN needs its own case because converting it to an integer is undefined in C++; the table
    // must hold 0.
    curve[4] = std::nan("");
    uint8_t table[256];
    MakeToneCurveTable(table, curve);
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[1], 12);
    EXPECT_EQ(table[2], 0);
    EXPECT_EQ(table[3], 255);
    EXPECT_EQ(table[4], 0);
    EXPECT_EQ(table[200], 200);
}

TEST(FilterToneCurve, ChannelsTakeTheirOwnCurves)
{
    double identity[256], up[256], down[256];
    for (int i = 0; i < 256; ++i) {
        identity[i] = i;
        up[i] = std::min(255.0, i + 20.5);
        down[i] = i / 2.0;
    }
    TFilterScope scope;
    scope.area = NRECT(0, 0, 6, 5);
    CImageTile32 image;
    image.Resize(6, 5);
    image.SetPixel(2, 3, 0x40646464u);
    FilterToneCurve32(scope, image, up, identity, down);
    // Red 100 becomes 120.5, cut to 120 (78); green stays 64 in hex; blue halves to 50 (32).
    EXPECT_EQ(image.GetPixel(2, 3), 0x40786432u);

    CImageTile8 gray;
    gray.Resize(6, 5);
    gray.SetPixel(2, 3, 101);
    FilterToneCurve8(scope, gray, down);
    EXPECT_EQ(gray.GetPixel(2, 3), 50);
}

} // namespace
} // namespace kiln
