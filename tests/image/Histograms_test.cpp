/*
 * Checks counting pixel values into 256 bins and drawing the bins as bars. Counting adds to what
 * the caller's histogram already holds and skips pixels whose alpha is 0. Drawing scales the bars
 * to the largest count and greys the columns outside the low to high range. A single histogram is
 * drawn in one colour on white, while three channels share a dark background and add up where they
 * overlap.
 */
#include "image/Histograms.h"

#include <gtest/gtest.h>

#include <limits>

#include "image/CImage32.h"
#include "image/CImage8.h"

namespace kiln {
namespace {

constexpr uint32_t kWhite = 0xffffffff;
constexpr uint32_t kDark = 0xff404040;
constexpr uint32_t kBar = 0xff102030;

TEST(HistogramCountTest, TransparentPixelsAreNotCounted)
{
    CImage32 image(4, 3);
    image.Fill(0x00ff8040);
    Histogram h {};
    Histogram r {};
    Histogram g {};
    Histogram b {};
    CountHistogramRGB(h, image);
    CountHistogramChannels(r, g, b, image);
    for (const Histogram* each : { &h, &r, &g, &b })
        EXPECT_EQ(*each, Histogram {});
}

TEST(HistogramCountTest, VisiblePixelsAddToTheirChannelBins)
{
    CImage32 image(3, 1);
    image.SetPixel(0, 0, 0xffff8040);
    // An alpha of 1 is enough for a pixel to count in full.
    image.SetPixel(1, 0, 0x01408040);
    image.SetPixel(2, 0, 0x00123456);
    Histogram h {};
    h[0xff] = 5; // counting adds to what the caller holds
    // All three channels go into the one histogram: 0x40 is blue in both visible pixels and red in
    // the second, which makes 3, and 0xff goes from 5 to 6.
    CountHistogramRGB(h, image);
    EXPECT_EQ(h[0xff], 6u);
    EXPECT_EQ(h[0x80], 2u);
    EXPECT_EQ(h[0x40], 3u);
    EXPECT_EQ(h[0x12] + h[0x34] + h[0x56], 0u);

    Histogram r {};
    Histogram g {};
    Histogram b {};
    CountHistogramChannels(r, g, b, image);
    EXPECT_EQ(r[0xff], 1u);
    EXPECT_EQ(r[0x40], 1u);
    EXPECT_EQ(g[0x80], 2u);
    EXPECT_EQ(b[0x40], 2u);
    EXPECT_EQ(r[0x12] + g[0x34] + b[0x56], 0u);
}

TEST(HistogramCountTest, EightBitValuesCountOncePerPixel)
{
    CImage8 image(5, 2);
    image.Fill(7);
    image.SetPixel(4, 1, 255);
    Histogram h {};
    CountHistogram8(h, image);
    EXPECT_EQ(h[7], 9u);
    EXPECT_EQ(h[255], 1u);
}

// Pixels of column x that are not `background`, counted from the bottom.
int32_t ColumnFill(const CImage32& image, int32_t x, uint32_t background)
{
    // Looks at the whole column, so the result is a bar height only where the bar has no gaps.
    int32_t n = 0;
    for (int32_t y = 0; y < image.height; ++y)
        n += image.GetPixel(x, y) != background;
    return n;
}

TEST(DrawHistogramTest, MaximumBinFillsTheFullHeight)
{
    Histogram h {};
    h[10] = 50;
    h[20] = 25;
    // With 256 columns each bin has its own. Bin 20 gives 25 / 50 * 100 = 50 rows on top of the
    // bottom pixel, so 51; the same sum for bin 10 is 101, and the image holds only 100.
    CImage32 image(256, 100);
    DrawHistogram(h, image, 1.0, kBar, 0, 255);
    EXPECT_EQ(ColumnFill(image, 10, kWhite), 100);
    EXPECT_EQ(image.GetPixel(10, 0), kBar);
    EXPECT_EQ(ColumnFill(image, 20, kWhite), 51) << "rows 99 down to 49";
    EXPECT_EQ(image.GetPixel(20, 49), kBar);
    EXPECT_EQ(ColumnFill(image, 30, kWhite), 1) << "an empty bin still marks the bottom pixel";
    EXPECT_EQ(image.GetPixel(30, 99), kBar);
}

TEST(DrawHistogramTest, ColumnsPickTheirBinsAcrossTheWidth)
{
    Histogram h {};
    h[128] = 4;
    // Each column steps 4 bins, so column 32 shows bin 32 * 4 = 128. Its height is 8 * 0.5 = 4
    // rows plus the bottom pixel.
    CImage32 image(64, 8);
    DrawHistogram(h, image, 0.5, kBar, 0, 255);
    EXPECT_EQ(ColumnFill(image, 32, kWhite), 5) << "column 32 of 64 shows bin 128, half height";
    EXPECT_EQ(ColumnFill(image, 31, kWhite), 1);
}

TEST(DrawHistogramTest, EmptyHistogramLeavesWhiteExceptGreyedColumns)
{
    const Histogram h {};
    CImage32 image(256, 20);
    // Both limits belong to the range: 10 and 200 stay white, 9 and 201 are greyed. With no counts
    // at all, even the bottom pixel is left out.
    DrawHistogram(h, image, 1.0, kBar, 10, 200);
    EXPECT_EQ(ColumnFill(image, 10, kWhite), 0);
    EXPECT_EQ(ColumnFill(image, 200, kWhite), 0);
    const uint32_t grey = image.GetPixel(9, 0);
    EXPECT_NE(grey, kWhite);
    EXPECT_EQ(grey & 0xff, (grey >> 8) & 0xff);
    for (int32_t x : { 0, 9, 201, 255 })
        for (int32_t y = 0; y < 20; ++y)
            EXPECT_EQ(image.GetPixel(x, y), grey) << x << ", " << y;
}

TEST(DrawHistogramTest, ScalesBeyondReasonStayInsideTheImage)
{
    Histogram h {};
    h[0] = std::numeric_limits<uint32_t>::max();
    h[1] = 1;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double scale;
        int32_t column0;
        int32_t column1;
    };
    // Negative and NaN scales leave just the bottom pixel. At 1e300 even a count of 1 against a
    // maximum of 4294967295 passes the top, so both columns fill all 16 rows.
    const Case cases[]
        = { { 1e300, 16, 16 }, { -3.0, 1, 1 }, { nan, 1, 1 }, { std::numeric_limits<double>::infinity(), 16, 16 } };
    for (const Case& c : cases) {
        CImage32 image(256, 16);
        DrawHistogram(h, image, c.scale, kBar, 0, 255);
        EXPECT_EQ(ColumnFill(image, 0, kWhite), c.column0) << "scale " << c.scale;
        EXPECT_EQ(ColumnFill(image, 1, kWhite), c.column1) << "scale " << c.scale;

        const Histogram empty {};
        DrawHistogramChannels(h, empty, empty, image, c.scale, 0, 255);
        // The channel bars have no bottom pixel of their own, so where the single histogram shows
        // 1 this one shows 0.
        EXPECT_EQ(ColumnFill(image, 0, kDark), c.column0 == 1 ? 0 : 16) << "scale " << c.scale;
    }
}

TEST(DrawHistogramChannelsTest, BarsAddOverTheDarkBackground)
{
    Histogram r {};
    Histogram g {};
    Histogram b {};
    r[0] = 8;
    g[0] = 4;
    b[1] = 2;
    CImage32 image(256, 8);
    // The three channels share one maximum, 8, so on 8 rows a count is its own height: red 8,
    // green 4, blue 2. High is 254, which greys column 255 alone.
    DrawHistogramChannels(r, g, b, image, 1.0, 0, 254);

    EXPECT_EQ(ColumnFill(image, 0, kDark), 8) << "the largest count of all three fills the height";
    // The top row is reached by red alone, the bottom row by red and green; channels without a bar
    // keep the background's 0x40.
    const uint32_t redOnly = image.GetPixel(0, 0);
    const uint32_t redGreen = image.GetPixel(0, 7);
    EXPECT_GT((redOnly >> 16) & 0xff, 0x40u);
    EXPECT_EQ((redOnly >> 8) & 0xff, 0x40u);
    EXPECT_EQ(redOnly & 0xff, 0x40u);
    EXPECT_EQ((redGreen >> 16) & 0xff, (redOnly >> 16) & 0xff);
    EXPECT_GT((redGreen >> 8) & 0xff, 0x40u);
    // Taking the red colour as background counts the rows where something was added to it.
    EXPECT_EQ(ColumnFill(image, 0, redOnly), 4) << "green covers the lower half";

    EXPECT_EQ(ColumnFill(image, 1, kDark), 2);
    EXPECT_GT(image.GetPixel(1, 7) & 0xff, 0x40u);
    EXPECT_EQ(ColumnFill(image, 2, kDark), 0) << "a count of 0 draws nothing";
    EXPECT_NE(image.GetPixel(255, 0), kDark) << "greyed beyond high";
}

} // namespace
} // namespace kiln
