#include "brush/DabKernels.h"

#include "brush/DabGeometry.h"

#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/NoiseImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kiln {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The samples of pixel (x, y) inside the disc, tested one by one.
int CountSamples(int x, int y, double cx, double cy, double r, int n)
{
    const int64_t rn = static_cast<int64_t>(n * r);
    const int64_t cnx = static_cast<int64_t>(n * cx), cny = static_cast<int64_t>(n * cy);
    int count = 0;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int64_t dx = int64_t { n } * x + i - cnx, dy = int64_t { n } * y + j - cny;
            count += dx * dx + dy * dy < rn * rn;
        }
    return count;
}

template <class Tile> int CountNonZero(const Tile& img)
{
    int n = 0;
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x)
            n += img.GetPixel(x, y) != 0;
    return n;
}

class DabKernelsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        img32.Resize(1100, 1100);
        img8.Resize(1100, 1100);
        img1.Resize(1100, 1100);
    }
    CImageTile32 img32;
    CImageTile8 img8;
    CImageTile1 img1;
    TDabParam32 p32;
    TDabParam8 p8;
};

TEST_F(DabKernelsTest, RadiusAndCentreOutOfRangeDrawNothing)
{
    struct Case {
        double cx, cy, r;
        bool drawn;
    };
    const Case cases[] = {
        { 550, 550, 0.0, false },
        { 550, 550, -3.0, false },
        { 550, 550, 500.5, false },
        { 550, 550, 500.0, true },
        { 550, 550, kNaN, false },
        { kNaN, 550, 5, false },
        { 550, kInf, 5, false },
        { -kInf, 550, 5, false },
        { 3e9, 550, 5, false }, // box beyond the int range
        { 550, -1e300, 5, false },
        { -20, 550, 5, false }, // box misses the image
        { -4.5, 550, 5, true },
    };
    p8.value = 255;
    TDabParam1 p1;
    p1.value = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cx << " " << c.cy << " " << c.r);
        img32.FreeTiles();
        img8.FreeTiles();
        img1.FreeTiles();
        p32.color = 0xff000000u;
        EXPECT_EQ(StampDab32(img32, nullptr, 0, 0, c.cx, c.cy, c.r, p32), c.drawn);
        EXPECT_EQ(StampDab8(img8, nullptr, 0, 0, c.cx, c.cy, c.r, p8), c.drawn);
        EXPECT_EQ(StampDab1(img1, nullptr, 0, 0, c.cx, c.cy, c.r, p1), c.drawn);
        EXPECT_EQ(StampDiscSolid1(img1, nullptr, 0, 0, c.cx, c.cy, c.r, p1), c.drawn);
        EXPECT_EQ(img32.CountTiles() > 0, c.drawn);
        EXPECT_EQ(img8.CountTiles() > 0, c.drawn);
        EXPECT_EQ(img1.CountTiles() > 0, c.drawn);
    }
}

TEST_F(DabKernelsTest, HardDabEdgesCarryTheirSampledCoverage)
{
    // Over transparent pixels the new alpha is the strength itself.
    p32.color = 0xff204060u;
    p32.alpha = 200;
    ASSERT_TRUE(StampDab32(img32, nullptr, 0, 0, 20.5, 20.5, 10.0, p32));
    TDabParam32 aliased = p32;
    aliased.antiAlias = 0;
    CImageTile32 hard;
    hard.Resize(64, 64);
    ASSERT_TRUE(StampDab32(hard, nullptr, 0, 0, 20.5, 20.5, 10.0, aliased));
    int edges = 0;
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const int count = CountSamples(x, y, 20.5, 20.5, 10.0, 5);
            const uint32_t a = img32.GetPixel(x, y) >> 24;
            const uint32_t b = hard.GetPixel(x, y) >> 24;
            if (count == 25) {
                EXPECT_EQ(a, 200u);
            } else if (count > 0 && a != 0 && a != 200) {
                ++edges;
                EXPECT_EQ(a, static_cast<uint32_t>(count * 255 / 25 * 200 / 255));
            }
            EXPECT_TRUE(b == 0 || b == 200);
            EXPECT_EQ(b == 200, count * 255 / 25 >= 128 || a == 200);
        }
    EXPECT_GT(edges, 20);
}

TEST_F(DabKernelsTest, SoftDabFallsOffToTheRadius)
{
    p8.value = 255;
    p8.softProfile = 1;
    ASSERT_TRUE(StampDab8(img8, nullptr, 0, 0, 100.5, 100.5, 4.0, p8));
    EXPECT_EQ(img8.GetPixel(100, 100), 255);
    EXPECT_EQ(img8.GetPixel(104, 100), 1);
    EXPECT_EQ(img8.GetPixel(100, 96), 1);
    for (int y = 90; y < 111; ++y)
        for (int x = 90; x < 111; ++x)
            if (std::hypot(x - 100, y - 100) > 5.0) {
                EXPECT_EQ(img8.GetPixel(x, y), 0) << x << "," << y;
            }
}

TEST_F(DabKernelsTest, StippleRepeatsEvery512Pixels)
{
    InitNoiseImage();
    p32.color = 0xff0000ffu;
    p32.alpha = 128;
    p32.stipple = 1;
    ASSERT_TRUE(StampDab32(img32, nullptr, 0, 0, 100.5, 100.5, 60.0, p32));
    ASSERT_TRUE(StampDab32(img32, nullptr, 0, 0, 612.5, 612.5, 60.0, p32));
    int drawn = 0, skipped = 0;
    for (int y = 70; y < 130; ++y)
        for (int x = 70; x < 130; ++x) {
            const uint32_t a = img32.GetPixel(x, y);
            ASSERT_EQ(a, img32.GetPixel(x + 512, y + 512));
            EXPECT_TRUE(a == 0 || a == 0xff0000ffu);
            EXPECT_EQ(a != 0, SampleNoise512(x, y) <= 128);
            (a ? drawn : skipped)++;
        }
    EXPECT_GT(drawn, 100);
    EXPECT_GT(skipped, 100);
}

TEST_F(DabKernelsTest, ProtectedAlphaChangesOnlyTheColour)
{
    p32.color = 0xff00ff00u;
    p32.writeAlpha = 0;
    ASSERT_TRUE(StampDab32(img32, nullptr, 0, 0, 50.5, 50.5, 8.0, p32));
    EXPECT_EQ(img32.GetPixel(50, 50), 0x0000ff00u);
    img32.SetPixel(51, 50, 0x80ff0000u);
    ASSERT_TRUE(StampDab32(img32, nullptr, 0, 0, 50.5, 50.5, 8.0, p32));
    EXPECT_EQ(img32.GetPixel(51, 50), 0x8000ff00u);
}

TEST_F(DabKernelsTest, EightBitWriteModes)
{
    struct Case {
        uint8_t maxMode, overMode, value, alpha, before, after;
    };
    const Case cases[] = {
        { 1, 0, 0, 100, 150, 150 },
        { 1, 0, 0, 100, 40, 100 },
        { 1, 0, 200, 100, 255, 255 },
        { 0, 1, 255, 128, 128, 191 },
        { 0, 1, 255, 200, 100, 221 },
        { 0, 0, 255, 128, 0, 128 },
        { 0, 0, 90, 255, 200, 90 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int { c.maxMode } << int { c.overMode } << " " << int { c.before });
        img8.SetPixel(300, 300, c.before);
        p8.maxMode = c.maxMode;
        p8.overMode = c.overMode;
        p8.value = c.value;
        p8.alpha = c.alpha;
        ASSERT_TRUE(StampDab8(img8, nullptr, 0, 0, 300.5, 300.5, 20.0, p8));
        EXPECT_EQ(img8.GetPixel(300, 300), c.after);
    }
}

TEST_F(DabKernelsTest, OneBitTakesHalfCoveredPixelsWhateverAntiAlias)
{
    TDabParam1 p;
    p.value = 1;
    p.alpha = 10; // the strength does not thin a hard 1-bit dab
    for (uint8_t aa : { 0, 1 }) {
        img1.FreeTiles();
        p.antiAlias = aa;
        ASSERT_TRUE(StampDab1(img1, nullptr, 0, 0, 10.3, 10.6, 2.7, p));
        int partial = 0;
        for (int y = 5; y < 16; ++y)
            for (int x = 5; x < 16; ++x) {
                const int count = CountSamples(x, y, 10.3, 10.6, 2.7, 5);
                partial += count > 0 && count < 25;
                EXPECT_EQ(img1.GetPixel(x, y), count >= 13 ? 1 : 0) << x << "," << y;
            }
        EXPECT_GT(partial, 5);
    }
}

TEST_F(DabKernelsTest, SelectionScalesOrGatesAndItsOffsetApplies)
{
    CImageTile8 sel;
    sel.Resize(200, 200);
    // Selected: document columns 100.. with value 128; the layer sits at
    // document x + 50.
    for (int y = 0; y < 200; ++y)
        for (int x = 100; x < 200; ++x)
            sel.SetPixel(x, y, 128);
    p32.color = 0xff000000u;
    ASSERT_TRUE(StampDab32(img32, &sel, 50, 0, 50.5, 50.5, 20.0, p32));
    EXPECT_EQ(img32.GetPixel(45, 50), 0u);
    EXPECT_EQ(img32.GetPixel(55, 50) >> 24, static_cast<uint32_t>((256 * 128) >> 8));
    // Rows beyond the selection are skipped entirely.
    ASSERT_TRUE(StampDab32(img32, &sel, 50, 180, 60.5, 10.5, 20.0, p32));
    EXPECT_EQ(img32.GetPixel(60, 25), 0u);

    TDabParam1 p;
    p.value = 1;
    ASSERT_TRUE(StampDab1(img1, &sel, 50, 0, 50.5, 50.5, 20.0, p));
    EXPECT_EQ(img1.GetPixel(45, 50), 0);
    EXPECT_EQ(img1.GetPixel(55, 50), 1);
    sel.FreeTiles();
    for (int y = 0; y < 200; ++y)
        sel.SetPixel(120, y, 127);
    img1.FreeTiles();
    ASSERT_TRUE(StampDiscSolid1(img1, &sel, 50, 0, 70.5, 50.5, 20.0, p));
    EXPECT_EQ(img1.CountTiles(), 0);
}

TEST_F(DabKernelsTest, PatternsReplaceTheColourWrapped)
{
    CImage8 pattern;
    pattern.Resize(2, 1);
    pattern.SetPixel(0, 0, 255);
    pattern.SetPixel(1, 0, 0);
    p32.color = 0xff123456u;
    p32.pattern8 = &pattern;
    ASSERT_TRUE(StampDab32(img32, nullptr, 0, 0, 30.5, 30.5, 10.0, p32));
    EXPECT_EQ(img32.GetPixel(30, 30), 0xff000000u);
    EXPECT_EQ(img32.GetPixel(31, 30), 0xffffffffu);
    p8.value = 7;
    p8.pattern8 = &pattern;
    ASSERT_TRUE(StampDab8(img8, nullptr, 0, 0, 30.5, 30.5, 10.0, p8));
    EXPECT_EQ(img8.GetPixel(30, 30), 255);
    EXPECT_EQ(img8.GetPixel(31, 30), 0);
}

TEST_F(DabKernelsTest, SolidDiscFillsRowSpans)
{
    TDabParam1 p;
    p.value = 1;
    ASSERT_TRUE(StampDiscSolid1(img1, nullptr, 0, 0, 3.0, 50.0, 20.0, p));
    // Row 50: from trunc(3 - 20) clamped to 0 to trunc(23).
    EXPECT_EQ(img1.GetPixel(0, 50), 1);
    EXPECT_EQ(img1.GetPixel(23, 50), 1);
    EXPECT_EQ(img1.GetPixel(24, 50), 0);
    // Row 30 lies on the circle (h = 0): nothing.
    EXPECT_EQ(img1.GetPixel(3, 30), 0);
    EXPECT_EQ(img1.GetPixel(3, 31), 1);
    EXPECT_GT(CountNonZero(img1), 700); // about half a disc of radius 20
}

// A soft dab's row strengths are found once for the columns from the centre
// on and mirrored to the left: every column must hold the strength its own
// distance gives, for spans wholly left or right of the centre, crossing it
// with more on either side, clipped by the image's edge, and reaching past
// the distance table; both from the distances and from the shared table of
// strengths, whose rows are made on first use and then kept.
TEST(DabGeometry, SoftRowsMatchEachPixelsDistance)
{
    // Two profiles taken in turn for each case: the shared table must be
    // made anew for the other one at the same reach.
    std::vector<int32_t> profiles[2];
    for (int k = 0; k < 2; ++k)
        for (size_t i = 0; i < 8192; ++i)
            profiles[k].push_back(static_cast<int32_t>((i * (37 + 16 * k) + 11) % 255 + 1));
    struct Case {
        double cx, cy, r;
        int32_t x0, x1;
    } cases[] = {
        { 300.7, 200.2, 150.0, 151, 452 }, // the whole row
        { 300.7, 200.2, 150.0, 160, 340 }, // more left of the centre
        { 300.7, 200.2, 150.0, 280, 449 }, // more right of it
        { 300.7, 200.2, 150.0, 301, 420 }, // from the centre on
        { 300.7, 200.2, 150.0, 170, 300 }, // ending at the centre
        { 300.7, 200.2, 150.0, 160, 250 }, // wholly left
        { 12.3, 40.5, 120.0, 0, 73 }, // cut by the left edge
        { 1003.5, 700.0, 500.0, 504, 1024 }, // cut by the right edge, past the table
    };
    for (const bool shared : { false, true })
        for (const Case& c : cases)
            for (const std::vector<int32_t>& profile : profiles) {
                dab_detail::TDabGeometry g;
                ASSERT_TRUE(g.Make(1024, 1024, c.cx, c.cy, c.r, 5));
                if (shared)
                    g.strengths = &dab_detail::TSoftStrengths::For(profile.data(), g.softLimit);
                std::vector<uint16_t> row(static_cast<size_t>(c.x1 - c.x0));
                // Rows 37 and 91 above the centre mirror those below it.
                const int32_t cy = static_cast<int32_t>(c.cy);
                for (int32_t y : { cy, cy - 37, cy + 91, cy + 37, cy - 91 }) {
                    g.SoftRow(profile.data(), c.x0, c.x1, y, row.data());
                    int differing = 0, set = 0;
                    for (int32_t x = c.x0; x < c.x1; ++x) {
                        const int64_t d = g.SoftDistance(x, y);
                        const uint16_t want = d < 0 ? 0 : static_cast<uint16_t>(profile[static_cast<size_t>(d >> 14)]);
                        differing += row[static_cast<size_t>(x - c.x0)] != want;
                        set += want != 0;
                    }
                    EXPECT_EQ(differing, 0)
                        << c.cx << " " << c.x0 << ".." << c.x1 << " row " << y << " shared " << shared;
                    EXPECT_GT(set, 0) << c.cx << " " << c.x0 << ".." << c.x1 << " row " << y;
                }
            }
}

} // namespace
} // namespace kiln
