// The blur's separable passes, split over a pool and built for three
// processor levels, against the direct per-pixel convolution it replaced.
#include "filters/GaussianBlur.h"
#include "filters/GaussianBlurBuilds.h"

#include "GaussianBlurReference.h"
#include "SamePages.h"
#include "image/CImageTile.h"
#include "support/ImageCompare.h"
#include "util/TaskPool.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

struct TCase {
    int32_t width, height;
    NRECT area;
    double radius;
    bool masked;
    bool separate; // a destination other than the source, holding other pixels
};

const TCase kCases[] = {
    { 300, 261, NRECT(0, 0, 300, 261), 0.6, false, false },
    { 300, 261, NRECT(0, 0, 300, 261), 2.0, false, false },
    { 300, 261, NRECT(0, 0, 300, 261), 5.3, true, false },
    { 300, 261, NRECT(37, 5, 200, 250), 10.0, false, false },
    { 300, 261, NRECT(-20, 133, 1000, 1000), 20.2, true, false },
    { 131, 389, NRECT(0, 0, 131, 389), 50.0, false, true },
    { 131, 389, NRECT(3, 1, 127, 380), 0.4, true, true },
    // The last radius whose 8-bit sums divide by float reciprocals (taps
    // weigh 9888 in all) and the first past it (10044).
    { 389, 131, NRECT(0, 0, 389, 131), 63.0, false, false },
    { 131, 389, NRECT(2, 3, 129, 386), 64.0, true, false },
    { 389, 131, NRECT(0, 0, 389, 131), 250.0, false, false }, // 64-bit sums
    { 389, 131, NRECT(5, 7, 300, 100), 250.0, true, false },
    { 2, 300, NRECT(0, 0, 2, 300), 3.0, false, false },
    // The blur without a mask goes through a window of rows band by band
    // (both depths; 32-bit rows as channel planes): a page of one tile, bands shorter than the reach on both sides
    // of a tile edge, a kernel of the centre alone (r 0.2), sums of one and
    // of several 16-bit groups (r 2, r 5.7), the longest reach it takes (32
    // taps, r 11.2) and the first it leaves to the two passes (33, r 11.5).
    { 128, 128, NRECT(0, 0, 128, 128), 2.0, false, false },
    { 131, 389, NRECT(0, 0, 131, 389), 0.2, false, false },
    { 300, 261, NRECT(3, 125, 290, 6), 2.0, false, true },
    { 300, 261, NRECT(0, 125, 300, 136), 1.0, false, false },
    { 389, 261, NRECT(0, 0, 389, 261), 5.7, false, false },
    { 389, 261, NRECT(0, 0, 389, 261), 11.2, false, false },
    { 389, 261, NRECT(0, 3, 389, 258), 11.5, false, true },
    // Rows wider than the blocks the window keeps its rows in (32-bit
    // planes of more than 8192 pixels), in place and into another page.
    { 8300, 133, NRECT(0, 0, 8300, 133), 2.0, false, false },
    { 8300, 133, NRECT(7, 2, 8299, 131), 11.2, false, true },
};

template <class Tiles> void Blur(TFilterScope& s, const Tiles& src, Tiles& dst, double r, bool reference)
{
    if constexpr (Tiles::kIs32) {
        if (reference)
            reference::GaussianBlurReference(s, src, dst, r);
        else
            GaussianBlur32(s, src, dst, { r });
    } else {
        if (reference)
            reference::GaussianBlurReference(s, src, dst, r);
        else
            GaussianBlur8(s, src, dst, { r });
    }
}

// The builds of the hot loops, each compared on its own.
constexpr EGaussianBuild kBuilds[] = { EGaussianBuild::kBaseline, EGaussianBuild::kAvx2, EGaussianBuild::kAvx512 };

const char* BuildName(EGaussianBuild build)
{
    return build == EGaussianBuild::kBaseline ? "baseline" : build == EGaussianBuild::kAvx2 ? "avx2" : "avx512";
}

template <class Tiles> void CompareWithReference(CTaskPool* pool, EGaussianBuild build)
{
    if (LimitGaussianBlurBuild(build) != build)
        return; // the processor lacks it: a narrower build, compared already
    CImageTile8 mask;
    for (const TCase& c : kCases) {
        Tiles source, expected, actual, otherExpected, otherActual;
        test::Page(source, c.width, c.height, 11);
        test::Mask(mask, c.width + 9, c.height + 4);
        TFilterScope s;
        s.area = c.area;
        s.mask = c.masked ? &mask : nullptr;
        s.maskX = 9;
        s.maskY = 4;
        if (c.separate) {
            test::Page(otherExpected, c.width, c.height, 29);
            test::Page(otherActual, c.width, c.height, 29);
            Blur(s, source, otherExpected, c.radius, true);
            s.pool = pool;
            Blur(s, source, otherActual, c.radius, false);
            EXPECT_TRUE(test::SamePixels(otherActual, otherExpected))
                << c.width << " r " << c.radius << " " << BuildName(build);
            EXPECT_EQ(otherActual.CountTiles(), otherExpected.CountTiles());
        } else {
            expected.Assign(source);
            actual.Assign(source);
            Blur(s, expected, expected, c.radius, true);
            s.pool = pool;
            Blur(s, actual, actual, c.radius, false);
            EXPECT_TRUE(test::SamePixels(actual, expected)) << c.width << " r " << c.radius << " " << BuildName(build);
            EXPECT_EQ(actual.CountTiles(), expected.CountTiles());
        }
    }
    LimitGaussianBlurBuild(EGaussianBuild::kAvx512);
}

TEST(GaussianBlurSame, ThirtyTwoBitPagesMatchTheDirectConvolution)
{
    CTaskPool pool(3);
    for (EGaussianBuild build : kBuilds) {
        CompareWithReference<CImageTile32>(nullptr, build);
        CompareWithReference<CImageTile32>(&pool, build);
    }
}

TEST(GaussianBlurSame, EightBitPagesMatchTheDirectConvolution)
{
    CTaskPool pool(3);
    for (EGaussianBuild build : kBuilds) {
        CompareWithReference<CImageTile8>(nullptr, build);
        CompareWithReference<CImageTile8>(&pool, build);
    }
}

// Sums at the top of the range each road takes. Alpha sums (255 x the
// taps' weight) add up in 16-bit lanes while the reduced weights total at
// most 257: radius 1.62 (254) and 2.34 (184, halved) take that road, 1.63
// (258) and 2.35 (370) do not. Colour sums (255 x 255 x the weight) stay
// 32-bit, each colour divided through a float reciprocal mended by a step
// either way, up to radius 210.4 on a page as long as its reach (33008 in
// all); past it (210.5) they are 64-bit. A page of nearly white and nearly
// opaque pixels drives the sums to the top, and its quotients to just
// below and on 255.
TEST(GaussianBlurSame, ThirtyTwoBitSumsAtTheirLargestDivideExactly)
{
    CTaskPool pool(3);
    for (double radius : { 1.62, 1.63, 2.34, 2.35, 210.4, 210.5 })
        for (EGaussianBuild build : kBuilds)
            for (CTaskPool* p : { static_cast<CTaskPool*>(nullptr), &pool }) {
                if (LimitGaussianBlurBuild(build) != build)
                    continue;
                CImageTile32 actual, expected;
                actual.Resize(700, 40);
                for (int32_t y = 0; y < 40; ++y)
                    for (int32_t x = 0; x < 700; ++x) {
                        const auto alpha = static_cast<uint32_t>(255 - (x * 7 + y * 3) % 4);
                        const auto r = static_cast<uint32_t>(255 - x % 3);
                        const auto g = static_cast<uint32_t>(255 - (x + y) % 2);
                        const auto b = static_cast<uint32_t>(249 + x * y % 7);
                        actual.SetPixel(x, y, alpha << 24 | r << 16 | g << 8 | b);
                    }
                expected.Assign(actual);
                TFilterScope s;
                s.area = NRECT(0, 0, 700, 40);
                reference::GaussianBlurReference(s, expected, expected, radius);
                s.pool = p;
                GaussianBlur32(s, actual, actual, { radius });
                EXPECT_TRUE(test::SamePixels(actual, expected)) << radius << " " << BuildName(build);
            }
    LimitGaussianBlurBuild(EGaussianBuild::kAvx512);
}

// Areas of one alpha each (0, 1, 128, 254, 255, beside one another and
// mixed pixel by pixel on some rows) under colour that changes from pixel
// to pixel, on pages of odd sizes: every build alone gives the direct
// convolution's bytes, through the sweep without a mask and the two passes
// with one, with 32-bit sums of taps one by one and by steps and 64-bit
// ones.
TEST(GaussianBlurSame, AlphaAreasGiveTheSameBytesInEveryBuild)
{
    static constexpr uint32_t kAlphas[] = { 0, 1, 128, 254, 255 };
    struct TPage {
        int32_t width, height;
    };
    const TPage kPages[] = { { 301, 203 }, { 133, 389 } };
    struct TRun {
        double radius;
        bool masked;
    };
    const TRun kRuns[] = { { 2.0, false }, { 10.0, false }, { 2.0, true }, { 10.0, true }, { 0.6, false },
        { 23.0, false }, { 230.0, true } };
    CImageTile8 mask;
    test::Mask(mask, 400, 400);
    for (const TPage& page : kPages) {
        CImageTile32 source;
        source.Resize(page.width, page.height);
        for (int32_t y = 0; y < page.height; ++y)
            for (int32_t x = 0; x < page.width; ++x) {
                const uint32_t alpha = y % 29 == 3 ? kAlphas[(x + y) % 5] : kAlphas[(x / 37 + y / 23 * 2) % 5];
                const auto r = static_cast<uint32_t>((x * 13 + y * 7) & 0xff);
                const auto g = static_cast<uint32_t>((x * 3 ^ y * 11) & 0xff);
                const auto b = static_cast<uint32_t>((255 - x - 2 * y) & 0xff);
                source.SetPixel(x, y, alpha << 24 | r << 16 | g << 8 | b);
            }
        for (const TRun& run : kRuns) {
            TFilterScope s;
            s.area = NRECT(0, 0, page.width, page.height);
            s.mask = run.masked ? &mask : nullptr;
            s.maskX = 5;
            s.maskY = 2;
            CImageTile32 expected;
            expected.Assign(source);
            reference::GaussianBlurReference(s, expected, expected, run.radius);
            for (EGaussianBuild build : kBuilds) {
                if (LimitGaussianBlurBuild(build) != build)
                    continue;
                CImageTile32 actual;
                actual.Assign(source);
                GaussianBlur32(s, actual, actual, { run.radius });
                EXPECT_TRUE(test::SamePixels(actual, expected))
                    << page.width << " x " << page.height << " r " << run.radius << (run.masked ? " masked " : " ")
                    << BuildName(build);
            }
        }
    }
    LimitGaussianBlurBuild(EGaussianBuild::kAvx512);
}

// A page of flats: clear ground, part of it transparent colour; shapes of
// one alpha each (255, 128, 1) under colour that changes from pixel to
// pixel, wider than the blocks the blur takes its road for, overlapping so
// that alphas meet at their edges; and a patch whose alpha changes from
// pixel to pixel.
void Flats(CImageTile32& page, int32_t width, int32_t height)
{
    page.Resize(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const auto r = static_cast<uint32_t>((x * 5 + y * 3) & 0xff);
            const auto g = static_cast<uint32_t>((x * 11 ^ y * 7) & 0xff);
            const auto b = static_cast<uint32_t>((200 + x - 3 * y) & 0xff);
            uint32_t alpha = 0;
            bool set = false;
            if (x >= 9 && x < 290 && y >= 20 && y < 200)
                alpha = 255, set = true;
            if ((x - 420) * (x - 420) + (y - 250) * (y - 250) < 110 * 110)
                alpha = 128, set = true;
            if (x >= 150 && x < 403 && y >= 262 && y < 381)
                alpha = 1, set = true;
            if (x >= 500 && y < 121)
                set = true; // transparent, with colour
            if (x >= 200 && x < 260 && y >= 120 && y < 170)
                alpha = 60 + static_cast<uint32_t>(x + y) % 3 * 90, set = true;
            if (set)
                page.SetPixel(x, y, alpha << 24 | r << 16 | g << 8 | b);
        }
}

// Windows of one alpha blur each channel on its own; those that mix alphas
// weight colour by alpha: both give the direct convolution's bytes on a page
// of flats, at the radii of the sweep (one group of 16-bit sums and
// several), of the two passes (taps one by one and by steps) and with a
// mask, over areas at odd offsets and into another page, in every build.
TEST(GaussianBlurSame, FlatsGiveTheSameBytesInEveryBuild)
{
    struct TRun {
        int32_t width, height;
        NRECT area;
        double radius;
        bool masked;
        bool separate;
    };
    const TRun kRuns[] = {
        { 701, 389, NRECT(0, 0, 701, 389), 2.0, false, false },
        { 701, 389, NRECT(0, 0, 701, 389), 10.0, false, false },
        { 701, 389, NRECT(0, 0, 701, 389), 50.0, false, false },
        { 701, 389, NRECT(37, 11, 600, 350), 2.0, false, true },
        { 701, 389, NRECT(13, -5, 650, 500), 10.0, false, true },
        { 701, 389, NRECT(3, 7, 695, 380), 20.2, false, false },
        { 701, 389, NRECT(0, 0, 701, 389), 2.0, true, false },
        { 701, 389, NRECT(0, 0, 701, 389), 0.6, false, false },
        { 461, 523, NRECT(0, 0, 461, 523), 2.0, false, false },
        { 461, 523, NRECT(5, 2, 450, 520), 10.0, true, false },
    };
    CImageTile8 mask;
    test::Mask(mask, 720, 540);
    CTaskPool pool(3);
    for (const TRun& run : kRuns) {
        CImageTile32 source, expected;
        Flats(source, run.width, run.height);
        TFilterScope s;
        s.area = run.area;
        s.mask = run.masked ? &mask : nullptr;
        s.maskX = 6;
        s.maskY = 3;
        if (run.separate)
            test::Page(expected, run.width, run.height, 29);
        else
            expected.Assign(source);
        reference::GaussianBlurReference(s, run.separate ? source : expected, expected, run.radius);
        for (EGaussianBuild build : kBuilds)
            for (CTaskPool* p : { static_cast<CTaskPool*>(nullptr), &pool }) {
                if (LimitGaussianBlurBuild(build) != build)
                    continue;
                CImageTile32 actual;
                if (run.separate)
                    test::Page(actual, run.width, run.height, 29);
                else
                    actual.Assign(source);
                s.pool = p;
                GaussianBlur32(s, run.separate ? source : actual, actual, { run.radius });
                s.pool = nullptr;
                EXPECT_TRUE(test::SamePixels(actual, expected))
                    << run.width << " x " << run.height << " r " << run.radius << (run.masked ? " masked " : " ")
                    << BuildName(build) << (p ? " pool" : "");
                EXPECT_EQ(actual.CountTiles(), expected.CountTiles());
            }
    }
    LimitGaussianBlurBuild(EGaussianBuild::kAvx512);
}

// The passes leave a column alone whose results across are 0 all the way
// down, and write the rest whole. The window of rows learns that late: a
// lone 1 (0 once blurred across) stays in a column with nothing else and
// turns to 0 in one whose content lies bands further down.
TEST(GaussianBlurSame, LoneValuesStayOnlyInColumnsWithoutContent)
{
    CTaskPool pool(3);
    for (CTaskPool* p : { static_cast<CTaskPool*>(nullptr), &pool }) {
        CImageTile8 actual, expected;
        actual.Resize(300, 400);
        actual.SetPixel(40, 10, 1);
        actual.SetPixel(40, 300, 200);
        actual.SetPixel(100, 10, 1);
        actual.SetPixel(100, 140, 1);
        expected.Assign(actual);
        TFilterScope s;
        s.area = NRECT(0, 0, 300, 400);
        reference::GaussianBlurReference(s, expected, expected, 2.0);
        s.pool = p;
        GaussianBlur8(s, actual, actual, { 2.0 });
        EXPECT_TRUE(test::SamePixels(actual, expected));
        EXPECT_EQ(actual.GetPixel(40, 10), 0);
        EXPECT_EQ(actual.GetPixel(100, 10), 1);
        EXPECT_EQ(actual.GetPixel(100, 140), 1);
        EXPECT_EQ(actual.CountTiles(), expected.CountTiles());
    }
}

// A 32-bit column counts as having content once its results across are
// not 0, whatever their alpha: a lone alpha-1 pixel blurs across to
// transparent colour, so its columns are written (all 0 once blurred
// down), while a lone transparent black stays where nothing else is in its
// column and turns to 0 where content lies bands further down.
TEST(GaussianBlurSame, ThirtyTwoBitColumnsWithTransparentColourAreWritten)
{
    struct TPixel {
        int32_t x, y;
        uint32_t value;
        bool kept; // whether the pixel stays as it was, or turns to 0
    };
    const TPixel kPixels[] = {
        { 40, 10, 0x01000000u, false },
        { 100, 10, 0x01000000u, true },
        { 100, 140, 0x01000000u, true },
        { 160, 20, 0x01c08040u, false },
    };
    CTaskPool pool(3);
    for (CTaskPool* p : { static_cast<CTaskPool*>(nullptr), &pool }) {
        CImageTile32 actual, expected;
        actual.Resize(300, 400);
        for (const TPixel& px : kPixels)
            actual.SetPixel(px.x, px.y, px.value);
        actual.SetPixel(40, 300, 0xff204080u);
        expected.Assign(actual);
        TFilterScope s;
        s.area = NRECT(0, 0, 300, 400);
        reference::GaussianBlurReference(s, expected, expected, 2.0);
        s.pool = p;
        GaussianBlur32(s, actual, actual, { 2.0 });
        EXPECT_TRUE(test::SamePixels(actual, expected));
        for (const TPixel& px : kPixels)
            EXPECT_EQ(actual.GetPixel(px.x, px.y), px.kept ? px.value : 0u) << px.x << "," << px.y;
        EXPECT_EQ(actual.GetPixel(161, 20), 0u);
        EXPECT_EQ(actual.CountTiles(), expected.CountTiles());
    }
}

} // namespace
} // namespace kiln
