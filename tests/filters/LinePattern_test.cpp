/*
 * Checks the focus, burst and flow stroke generators and the thin-line routines on tiled and plain
 * images. A typical test fills a parameter record, seeds the random generator, draws into an empty
 * image and then measures the ink: its bounds, its count of strokes, or its difference from a
 * second run. The random generator is shared state, so runs that are to be compared must each seed
 * it right before drawing. The area is passed by pointer and can come back changed, so runs use
 * their own copy. The last test compares whole pictures with stored text files.
 */
#include "filters/LinePattern.h"

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/LineWalk.h"
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace kiln {
namespace {

constexpr double kPi = std::numbers::pi;

// Set pixels of a 1-bit image as (x, y) pairs.
std::vector<std::pair<int32_t, int32_t>> Ink(const CImageTile1& img)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t y = 0; y < img.Height(); ++y)
        for (int32_t x = 0; x < img.Width(); ++x)
            if (img.GetPixel(x, y))
                out.emplace_back(x, y);
    return out;
}

NRECT InkBounds(const CImageTile1& img)
{
    // The minima start at the largest value and the maxima at -1, so an image without ink leaves
    // x1 at -1 and yields the default rectangle. Both maxima are inclusive, hence the + 1 in the
    // sizes.
    int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = -1, y1 = -1;
    for (auto [x, y] : Ink(img)) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    return x1 < 0 ? NRECT() : NRECT(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// Groups of 8-connected set pixels: one a stroke while strokes stay apart.
int CountStrokes(const CImageTile1& img)
{
    const int32_t w = img.Width(), h = img.Height();
    std::vector<uint8_t> seen(static_cast<size_t>(w) * h);
    int count = 0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            if (!img.GetPixel(x, y) || seen[y * w + x])
                continue;
            ++count;
            // Flood fill with an explicit stack, so a long stroke cannot exhaust the call stack. A
            // pixel is marked as seen when it is pushed, not when it is popped; otherwise several
            // neighbours could push it again. The mark also covers the step where dx and dy are
            // both 0.
            std::vector<std::pair<int32_t, int32_t>> stack { { x, y } };
            seen[y * w + x] = 1;
            while (!stack.empty()) {
                auto [px, py] = stack.back();
                stack.pop_back();
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        const int32_t qx = px + dx, qy = py + dy;
                        if (qx < 0 || qy < 0 || qx >= w || qy >= h || seen[qy * w + qx] || !img.GetPixel(qx, qy))
                            continue;
                        seen[qy * w + qx] = 1;
                        stack.emplace_back(qx, qy);
                    }
            }
        }
    return count;
}

// Walks the size of a only and does not compare dimensions, so callers must give both images the
// same size.
template <class Tile> bool SameImage(const Tile& a, const Tile& b)
{
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.GetPixel(x, y) != b.GetPixel(x, y))
                return false;
    return true;
}

template <class Tile> std::string Dump(const Tile& img)
{
    std::ostringstream out;
    for (int32_t y = 0; y < img.Height(); ++y) {
        for (int32_t x = 0; x < img.Width(); ++x) {
            // The longest cell is eight hex digits, a space and the terminator, 10 bytes in all.
            // One text row per image row keeps a changed pixel easy to find in a text comparison.
            char cell[12];
            if constexpr (sizeof(typename Tile::Pixel) == 4)
                std::snprintf(cell, sizeof cell, "%08x ", static_cast<unsigned>(img.GetPixel(x, y)));
            else
                std::snprintf(cell, sizeof cell, "%02x", static_cast<unsigned>(img.GetPixel(x, y)));
            out << cell;
        }
        out << '\n';
    }
    return out.str();
}

// Compares with tests/data/filters/line_patterns/<name>.txt; with
// PW_UPDATE_GOLDEN set the file is written instead (review the picture
// before committing it).
void ExpectGolden(const std::string& name, const std::string& text)
{
    const std::string path = std::string(PW_TEST_DATA) + "/filters/line_patterns/" + name + ".txt";
    // Being set is enough, whatever the value. Nothing is compared in this mode, so a run with it
    // set says nothing about whether the pictures are still right.
    if (std::getenv("PW_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    // Binary mode on both reading and writing keeps line ends untouched, so the text compares the
    // same on each platform.
    std::ifstream in(path, std::ios::binary);
    // A fatal assertion returns from this helper only; the calling test carries on with its next
    // picture, so one run reports each file that cannot be opened.
    ASSERT_TRUE(in) << path;
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(golden.str(), text) << name;
}

// A record with everything random switched off unless a test asks.
template <class Param> Param Plain()
{
    Param p;
    p.lengthJitter = 0.0;
    p.spacingJitter = 0.0;
    p.widthJitter = 0.0;
    return p;
}

TEST(LinePattern, ClipDropsOnlyStrokesWithBothEndsBeyondOneSide)
{
    // Thin 1-bit lines stay inside the box of their ends, so inside the
    // clip both runs agree pixel for pixel; a clip test that drew its
    // random numbers late would shift every later stroke.
    const NRECT clip(70, 35, 60, 50);
    // Both targets get the same record and the same seed, and differ in the clip alone. Whatever
    // the clipped run draws must therefore be a subset of the full run.
    CImageTile1 full, clipped;
    full.Resize(200, 150);
    clipped.Resize(200, 150);
    for (CImageTile1* target : { &full, &clipped }) {
        TFocusLineParam p;
        p.thinLines = true;
        p.width = 3.0;
        p.length = 0.7;
        p.widthJitter = 0.4;
        if (target == &clipped)
            p.clip = clip;
        // Declared inside the loop because the generator gets a pointer to it: the second run must
        // not start from a rectangle the first may have altered.
        NRECT area(10, 5, 170, 130);
        SeedRandom(4242);
        DrawFocusLines1(p, target, &area, 1.0, 83.0, 61.0, 1);
    }
    int inside = 0, onlyFull = 0;
    for (int32_t y = 0; y < 150; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            const bool a = full.GetPixel(x, y), b = clipped.GetPixel(x, y);
            EXPECT_FALSE(b && !a) << x << "," << y;
            // Half-open test: the clip covers columns 70 to 129 and rows 35 to 84.
            const bool in = x >= clip.x && x < clip.x + clip.width && y >= clip.y && y < clip.y + clip.height;
            if (in) {
                EXPECT_EQ(a, b) << x << "," << y;
                inside += a;
            } else {
                onlyFull += a && !b;
            }
        }
    // Guards against an empty result: without enough ink on both sides of the clip border, the
    // pixel comparisons above would pass on blank images.
    EXPECT_GT(inside, 100);
    EXPECT_GT(onlyFull, 100) << "strokes beyond the clip were drawn";
    EXPECT_GT(InkBounds(clipped).width, clip.width) << "kept strokes are cut at the clip";
}

TEST(LinePattern, FocusStrokeCountRoundsUpAndTipsMeetTheCentre)
{
    // R = half the diagonal of 160 x 120 = 100; N = 2 pi 100 / w x 0.5 = 12.3.
    TFocusLineParam p = Plain<TFocusLineParam>();
    p.thinLines = true;
    p.length = 1.0;
    // The count formula solved for the width, about 25.5, so that N comes out as 12.3. A fraction
    // well below one half tells rounding up, which gives 13, from rounding to nearest, which gives
    // 12.
    p.width = 2.0 * kPi * 100.0 * 0.5 / 12.3;
    CImageTile1 img;
    img.Resize(240, 200);
    NRECT area(30, 40, 160, 120);
    SeedRandom(7);
    DrawFocusLines1(p, &img, &area, 1.0, 110.0, 100.0, 1);
    EXPECT_TRUE(img.GetPixel(110, 100));
    // Away from the centre every stroke is its own arm.
    CImageTile1 ring;
    ring.Resize(240, 200);
    // Strokes merge near the centre and would count as one group. At 30 pixels out, 13 arms are
    // about 2 pi 30 / 13 = 14.5 pixels apart, so each forms a group of its own.
    for (auto [x, y] : Ink(img))
        if (std::hypot(x - 110.0, y - 100.0) > 30.0)
            ring.SetPixel(x, y, 1);
    EXPECT_EQ(CountStrokes(ring), 13);
}

TEST(LinePattern, FocusAspectStretchesTheEllipseNotTheCount)
{
    struct Case {
        double aspect;
        double halfX, halfY;
    };
    // R = 50 (area 80 x 60 about the centre).
    for (const Case c : { Case { 0.0, 50, 50 }, Case { 1.0, 75, 37.5 }, Case { -1.0, 37.5, 75 } }) {
        TFocusLineParam p = Plain<TFocusLineParam>();
        p.thinLines = true;
        // Short strokes leave the middle empty, so the ends on the ellipse set the bounds and the
        // strokes stay apart for counting.
        p.length = 0.08;
        p.aspect = c.aspect;
        p.width = 2.0 * kPi * 50.0 * 0.5 / 16.0;
        CImageTile1 img;
        img.Resize(260, 220);
        NRECT area(90, 80, 80, 60);
        SeedRandom(11);
        DrawFocusLines1(p, &img, &area, 1.0, 130.0, 110.0, 1);
        const NRECT b = InkBounds(img);
        EXPECT_NEAR(b.width, 2 * c.halfX, 2.0) << c.aspect;
        EXPECT_NEAR(b.height, 2 * c.halfY, 2.0) << c.aspect;
        EXPECT_NEAR(b.x + b.width / 2.0, 130.0, 1.0) << c.aspect;
        EXPECT_EQ(CountStrokes(img), 16) << c.aspect;
    }
}

TEST(LinePattern, NoWavesMeansAmplitudeAndPhaseDoNothing)
{
    CImageTile8 a, b;
    a.Resize(120, 90);
    b.Resize(120, 90);
    for (CImageTile8* t : { &a, &b }) {
        // The wave count and the jitters keep their defaults here. Equal pictures thus also show
        // that an unused amplitude or phase does not alter the sequence of random numbers behind
        // the strokes.
        TFocusLineParam p;
        p.width = 4.0;
        p.waveAmplitude = t == &a ? 0.0 : 0.3;
        p.wavePhase = t == &a ? 0.0 : 0.2;
        NRECT area(0, 0, 120, 90);
        SeedRandom(99);
        DrawFocusLines8(p, t, &area, 1.0, 50.0, 40.0, 200);
    }
    EXPECT_TRUE(SameImage(a, b));
    // With waves on, the same numbers draw something else.
    CImageTile8 c;
    c.Resize(120, 90);
    TFocusLineParam p;
    p.width = 4.0;
    p.waveCount = 5;
    p.waveAmplitude = 0.3;
    NRECT area(0, 0, 120, 90);
    SeedRandom(99);
    DrawFocusLines8(p, &c, &area, 1.0, 50.0, 40.0, 200);
    EXPECT_FALSE(SameImage(a, c));
}

TEST(LinePattern, BurstEndsLieOnTheTwoEllipses)
{
    // Area 150 x 90: hw 75, hh 45; the ring runs from 1 to 1 - 0.4.
    TBurstLineParam p = Plain<TBurstLineParam>();
    p.thinLines = true;
    p.length = 0.4;
    p.width = 3.0;
    CImageTile1 img;
    img.Resize(230, 160);
    NRECT area(30, 25, 150, 90);
    SeedRandom(5);
    DrawBurstLines1(p, &img, &area, 1.0, 110.0, 75.0, 1);
    int outer = 0, inner = 0;
    for (auto [x, y] : Ink(img)) {
        // Distance in units of the half axes: 1 on the outer ellipse and 0.6 on the inner one. The
        // margin of 0.03 is a little more than one pixel on the short axis, 1 / 45 = 0.022. The
        // ellipses lie about the centre passed in, (110, 75), although the middle of the area is
        // (105, 70).
        const double r = std::hypot((x - 110.0) / 75.0, (y - 75.0) / 45.0);
        EXPECT_GE(r, 0.6 - 0.03) << x << "," << y;
        EXPECT_LE(r, 1.0 + 0.03) << x << "," << y;
        // Counted apart because the range check alone would also accept strokes that stop short of
        // either ellipse.
        outer += r > 0.97;
        inner += r < 0.63;
    }
    EXPECT_GT(outer, 30);
    EXPECT_GT(inner, 30);

    // The full depth reaches the centre.
    CImageTile1 full;
    full.Resize(230, 160);
    // The inner ellipse shrinks to 1 - 1 = 0, a single point at the centre.
    p.length = 1.0;
    SeedRandom(5);
    DrawBurstLines1(p, &full, &area, 1.0, 110.0, 75.0, 1);
    EXPECT_TRUE(full.GetPixel(110, 75));
}

TEST(LinePattern, BurstKiteAtAnEndIsTheWedgePointedAtTheOther)
{
    struct Case {
        double kite;
        bool taperOuter, taperInner;
    };
    // With both tapers on, the stroke is widest at the kite position: 0 puts the base at the outer
    // end, which equals a wedge tapering inward, and 1 puts it at the inner end, which equals one
    // tapering outward.
    for (const Case c : { Case { 0.0, false, true }, Case { 1.0, true, false } }) {
        CImageTile8 kite, wedge;
        kite.Resize(140, 100);
        wedge.Resize(140, 100);
        for (CImageTile8* t : { &kite, &wedge }) {
            TBurstLineParam p = Plain<TBurstLineParam>();
            p.width = 6.0;
            p.density = 0.3;
            // Without smoothing a pixel is either fully inked or not, so a rounding difference
            // counts as one whole pixel and the limit below measures area.
            p.antiAlias = false;
            p.taperOuter = t == &kite ? true : c.taperOuter;
            p.taperInner = t == &kite ? true : c.taperInner;
            p.kitePosition = c.kite;
            NRECT area(10, 10, 120, 80);
            SeedRandom(3);
            DrawBurstLines8(p, t, &area, 1.0, 70.0, 50.0, 255);
        }
        int differ = 0, ink = 0;
        for (int32_t y = 0; y < 100; ++y)
            for (int32_t x = 0; x < 140; ++x) {
                differ += kite.GetPixel(x, y) != wedge.GetPixel(x, y);
                ink += wedge.GetPixel(x, y) != 0;
            }
        EXPECT_GT(ink, 200) << c.kite;
        // Only pixels on the base edge may round either way.
        EXPECT_LT(differ, ink / 50) << c.kite;
    }
}

TEST(LinePattern, FlowStartsBehindTheAreaAndRunsAlongTheDirection)
{
    // Area 100 x 60 at (60, 50): C = (110, 80), R = hypot(50, 30).
    const double r = std::hypot(50.0, 30.0);
    struct Case {
        double direction;
        double length;
        double x0, x1, y0, y1; // expected ink bounds, NaN where not checked
    };
    const double n = std::numeric_limits<double>::quiet_NaN();
    // Strokes start at distance R behind C, about 58.3, and cover the length as a share of the
    // full run 2R. For direction 0 and length 0.25 that is x from 51.7 to 80.8. Direction pi / 2
    // points toward larger y. Only the axis along the stroke is checked, since the other depends
    // on the spacing.
    const Case cases[] = {
        { 0.0, 0.25, 110 - r, 110 - r + 0.5 * r, n, n },
        { kPi / 2, 0.25, n, n, 80 - r, 80 - r + 0.5 * r },
        { kPi, 0.25, 110 + r - 0.5 * r, 110 + r, n, n },
        { 0.0, 1.0, 110 - r, 110 + r, n, n },
    };
    for (const Case& c : cases) {
        TFlowLineParam p = Plain<TFlowLineParam>();
        p.thinLines = true;
        p.width = 2.5;
        p.length = c.length;
        p.direction = c.direction;
        CImageTile1 img;
        img.Resize(240, 200);
        NRECT area(60, 50, 100, 60);
        SeedRandom(1);
        DrawFlowLines1(p, &img, &area, 1.0, 1);
        const NRECT b = InkBounds(img);
        // NaN has to be tested with isnan, because comparing it for equality is false even against
        // itself.
        if (!std::isnan(c.x0)) {
            EXPECT_NEAR(b.x, c.x0, 1.0) << c.direction;
            // The last column is trunc(first + |x1 - x0|), up to one short of x1.
            EXPECT_NEAR(b.x + b.width - 1, c.x1, 1.5) << c.direction;
        }
        if (!std::isnan(c.y0)) {
            EXPECT_NEAR(b.y, c.y0, 1.0) << c.direction;
            EXPECT_NEAR(b.y + b.height - 1, c.y1, 1.5) << c.direction;
        }
    }
}

TEST(LinePattern, FlowWithoutSpacingJitterIsEvenlySpacedFromTheTop)
{
    // Direction 0 draws rows: u = sp i - R, sp = 2R / N.
    TFlowLineParam p = Plain<TFlowLineParam>();
    p.thinLines = true;
    p.width = 10.0;
    p.density = 1.0;
    CImageTile1 img;
    img.Resize(240, 240);
    NRECT area(70, 90, 80, 60); // C = (110, 120), R = 50
    SeedRandom(2);
    DrawFlowLines1(p, &img, &area, 1.0, 1);
    // Strokes begin at x = 110 - 50 = 60, so column 90 crosses each one 30 pixels from its start,
    // and each stroke gives one entry in this list.
    std::vector<int32_t> rows;
    for (int32_t y = 0; y < 240; ++y)
        if (img.GetPixel(90, y))
            rows.push_back(y);
    // N = 100 / 10 = 10 strokes, 10 apart, from y = 120 - 50.
    ASSERT_EQ(rows.size(), 10u);
    // Rows run from 70 to 160; no stroke falls on 170, the far edge, because i stops at N - 1.
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i], 70 + 10 * static_cast<int32_t>(i));
}

TEST(LinePattern, ThinLinesAtTheirEdges)
{
    // Coincident ends: one pixel at full opacity, its partner at 0.
    CImageTile8 dot;
    dot.Resize(20, 16);
    EXPECT_TRUE(DrawLineAA8Int(dot, 5, 7, 5, 7, 200, 255));
    EXPECT_EQ(dot.GetPixel(5, 7), 200);
    EXPECT_EQ(dot.GetPixel(6, 7), 0);
    EXPECT_EQ(dot.GetPixel(5, 8), 0);
    CImageTile1 bit;
    bit.Resize(20, 16);
    // Fractional ends in the same pixel must still give that pixel, not an empty line.
    EXPECT_TRUE(DrawLine1(bit, 5.4, 7.2, 5.4, 7.2, 1, 255));
    EXPECT_EQ(Ink(bit), (std::vector<std::pair<int32_t, int32_t>> { { 5, 7 } }));

    // A whole-numbered row: that row at full opacity, the next one at 0.
    CImageTile32 row;
    row.Resize(40, 12);
    EXPECT_TRUE(DrawLineAA32(row, 3.0, 5.0, 255, 30.0, 5.0, 255, 0xff204080u));
    for (int32_t x = 3; x <= 30; ++x) {
        EXPECT_EQ(row.GetPixel(x, 5), 0xff204080u) << x;
        EXPECT_EQ(row.GetPixel(x, 6), 0u) << x;
    }
    EXPECT_EQ(row.GetPixel(2, 5), 0u);
    EXPECT_EQ(row.GetPixel(31, 5), 0u);

    // The opacity ramp stays with its ends whichever way the line is given.
    CImageTile8 forward, backward;
    forward.Resize(40, 12);
    backward.Resize(40, 12);
    DrawLineAA8(forward, 2.0, 3.0, 40, 34.0, 3.0, 240, 255);
    // The ends are swapped together with their opacities, so the line describes the same ramp. It
    // rises by 200 / 32 = 6.25 a pixel: 45 lies less than one step above the 40 at the left end,
    // so a ramp shifted by a whole pixel would fail there.
    DrawLineAA8(backward, 34.0, 3.0, 240, 2.0, 3.0, 40, 255);
    EXPECT_TRUE(SameImage(forward, backward));
    EXPECT_LT(forward.GetPixel(2, 3), 45);
    EXPECT_GT(forward.GetPixel(34, 3), 230);

    // Lines that miss draw nothing and say so.
    EXPECT_FALSE(DrawLineAA8(dot, -9.0, -3.0, 255, -2.0, -1.0, 255, 255));
    EXPECT_FALSE(DrawLine1(bit, 30.0, 3.0, 45.0, 4.0, 1, 255));
}

TEST(LinePattern, FarMinorCoordinatesDoNotWrap)
{
    // The minor coordinate is not clipped: on a page whose sides add up
    // past 32767 it can start beyond 32767, and times 65536 it would wrap
    // in 32 bits, moving the part of the line that crosses the page.
    CImageTile8 page;
    page.Resize(20000, 16000);
    // 35000 x 65536 = 2293760000, above the 32-bit signed limit of 2147483647. The line is longer
    // in x than in y, 19999 against 19010, so y is the minor coordinate. It comes down to the page
    // height of 16000 only near x = 19988.5, which leaves just the last few columns to ink.
    EXPECT_TRUE(DrawLineAA8(page, 0.0, 35000.0, 255, 19999.0, 15990.0, 255, 255));
    int inked = 0;
    for (int32_t y = 15900; y < 16000; ++y)
        for (int32_t x = 19900; x < 20000; ++x)
            if (page.GetPixel(x, y)) {
                ++inked;
                // The line's y at x, from its two ends.
                const double ideal = 35000.0 + (15990.0 - 35000.0) * x / 19999.0;
                EXPECT_NEAR(y, ideal, 2.0) << x;
            }
    EXPECT_GT(inked, 0);
    // The loop looks at one corner only, so the tile count stands in for scanning the other 320
    // million pixels: ink placed elsewhere by a wrapped coordinate would create further tiles.
    EXPECT_EQ(page.CountTiles(), 1);
}

TEST(LinePattern, PlainImageLineMatchesTheTiledOne)
{
    CImage32 plain;
    plain.Resize(30, 20);
    plain.Fill(0);
    CImageTile32 tiled;
    tiled.Resize(30, 20);
    EXPECT_TRUE(DrawAntialiasedLineRamp(plain, 1.5, 2.25, 90, 27.0, 17.75, 250, 0xff112233u));
    EXPECT_TRUE(DrawLineAA32(tiled, 1.5, 2.25, 90, 27.0, 17.75, 250, 0xff112233u));
    // The plain image keeps the colour bits of a pixel painted at opacity
    // 0; the tiled one skips it, so no tile appears for it.
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 30; ++x) {
            const uint32_t p = plain.GetPixel(x, y);
            // A plain pixel with alpha 0 is compared as 0 whatever colour it holds, to match a
            // tiled pixel that was never painted.
            EXPECT_EQ(p >> 24 ? p : 0u, tiled.GetPixel(x, y)) << x << "," << y;
        }

    // A diagonal paints its eleven pixels at full opacity.
    CImage32 diagonal;
    diagonal.Resize(16, 16);
    diagonal.Fill(0);
    DrawAntialiasedLine(diagonal, 0, 0, 10, 10, 0xff000000u, 255);
    for (int32_t i = 0; i <= 10; ++i)
        EXPECT_EQ(diagonal.GetPixel(i, i), 0xff000000u) << i;
}

TEST(LinePattern, UnusableRecordsDrawNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double width, length, density, scale, centreX;
    };
    // One value per row is bad and the others are usable, so each row tests its own guard. For the
    // width of 1e-12, R = 75 gives about 2 pi 75 x 0.5 / 1e-12 = 2.4e14 strokes, far beyond a
    // 32-bit count.
    const Case cases[] = {
        { "zero width", 0.0, 0.5, 0.5, 1.0, 60.0 },
        { "negative width", -3.0, 0.5, 0.5, 1.0, 60.0 },
        { "NaN width", nan, 0.5, 0.5, 1.0, 60.0 },
        { "width so thin the count is endless", 1e-12, 0.5, 0.5, 1.0, 60.0 },
        { "infinite density", 4.0, 0.5, inf, 1.0, 60.0 },
        { "NaN length", 4.0, nan, 0.5, 1.0, 60.0 },
        { "NaN scale", 4.0, 0.5, 0.5, nan, 60.0 },
        { "NaN centre", 4.0, 0.5, 0.5, 1.0, nan },
    };
    for (const Case& c : cases) {
        CImageTile8 img;
        img.Resize(120, 90);
        NRECT area(0, 0, 120, 90);
        TFocusLineParam focus;
        focus.width = c.width;
        focus.length = c.length;
        focus.density = c.density;
        DrawFocusLines8(focus, &img, &area, c.scale, c.centreX, 40.0, 255);
        TBurstLineParam burst;
        burst.width = c.width;
        burst.length = c.length;
        burst.density = c.density;
        DrawBurstLines8(burst, &img, &area, c.scale, c.centreX, 40.0, 255);
        // Flow lines take no centre, so the record with the NaN centre is a usable one for them
        // and would draw.
        if (!std::isnan(c.centreX)) {
            TFlowLineParam flow;
            flow.width = c.width;
            flow.length = c.length;
            flow.density = c.density;
            DrawFlowLines8(flow, &img, &area, c.scale, 255);
        }
        // Asks for tiles rather than ink, which is stricter: even a tile created and left blank
        // fails. The three generators share the image, so a failure names the record but not the
        // generator.
        EXPECT_FALSE(img.HasAnyTile()) << c.name;
    }
    // An area of no size with the centre on it has no radius.
    CImageTile8 img;
    img.Resize(120, 90);
    NRECT point(40, 30, 0, 0);
    TFocusLineParam focus;
    DrawFocusLines8(focus, &img, &point, 1.0, 40.0, 30.0, 255);
    TBurstLineParam burst;
    DrawBurstLines8(burst, &img, &point, 1.0, 40.0, 30.0, 255);
    EXPECT_FALSE(img.HasAnyTile());
}

TEST(LinePattern, MaskReplacesTheAreaAndOffsetsMoveTheStrokes)
{
    // The mask's used rectangle is the area; a target whose origin is at
    // (30, 20) on the page gets the same strokes 30 left and 20 up.
    CImageTile8 mask;
    mask.Resize(200, 160);
    for (int32_t y = 50; y < 110; ++y)
        for (int32_t x = 60; x < 140; ++x)
            mask.SetPixel(x, y, 255);
    CImageTile1 page, part;
    page.Resize(200, 160);
    part.Resize(170, 140);
    for (CImageTile1* t : { &page, &part }) {
        TBurstLineParam p;
        p.thinLines = true;
        p.width = 3.0;
        p.mask = &mask;
        // The smaller target is the page without its first 30 columns and 20 rows, 200 - 30 by 160
        // - 20. The centre passed below stays in page coordinates for both, so the offsets alone
        // must move the strokes.
        if (t == &part) {
            p.maskOffsetX = 30;
            p.maskOffsetY = 20;
        }
        // A deliberately wrong area: the mask has to override it, and the caller gets the mask's
        // used rectangle back through the pointer.
        NRECT area(0, 0, 5, 5);
        SeedRandom(8);
        DrawBurstLines1(p, t, &area, 1.0, 100.0, 80.0, 1);
        EXPECT_EQ(area, NRECT(60, 50, 80, 60));
    }
    for (int32_t y = 20; y < 160; ++y)
        for (int32_t x = 30; x < 200; ++x)
            EXPECT_EQ(page.GetPixel(x, y), part.GetPixel(x - 30, y - 20)) << x << "," << y;
}

// Small pictures of each generator at each depth, at half scale with the
// mask offset set, to catch any change in the drawn pixels.
TEST(LinePattern, GoldenPictures)
{
    const NRECT area(8, 6, 72, 52);
    // The generic lambdas fix the record, seed, scale and centre once, and take the draw call as
    // an argument. Each depth has its own function name and ink value, so the small wrappers
    // further down supply those and all depths share the same strokes.
    const auto focus = [&](auto* target, auto draw) {
        TFocusLineParam p;
        p.width = 3.0;
        p.widthJitter = 0.3;
        p.waveCount = 3;
        p.aspect = 0.4;
        p.maskOffsetX = 4;
        p.maskOffsetY = 2;
        // A fresh copy for each call, since the shared area is const and the generators need a
        // pointer they can write through.
        NRECT a = area;
        // The seed is part of the stored pictures: changing it, a field above, a default in the
        // record or the order in which a generator draws its random numbers changes the expected
        // files.
        SeedRandom(1234);
        draw(p, target, &a, 0.5, 44.0, 30.0);
    };
    const auto burst = [&](auto* target, auto draw) {
        TBurstLineParam p;
        p.width = 2.0;
        p.positionJitter = 0.2;
        p.kitePosition = 0.3;
        p.maskOffsetX = 4;
        p.maskOffsetY = 2;
        NRECT a = area;
        SeedRandom(1234);
        draw(p, target, &a, 0.5, 44.0, 30.0);
    };
    const auto flow = [&](auto* target, auto draw) {
        TFlowLineParam p;
        p.width = 2.0;
        p.direction = 0.6;
        p.maskOffsetX = 4;
        p.maskOffsetY = 2;
        NRECT a = area;
        SeedRandom(1234);
        draw(p, target, &a, 0.5);
    };
    {
        CImageTile32 a, b, c;
        for (CImageTile32* t : { &a, &b, &c })
            t->Resize(40, 30);
        focus(&a, [](auto& p, auto* t, NRECT* r, double s, double x, double y) {
            // The ink's own alpha is 0xc0, below full, so these pictures also record how the
            // stroke's opacity combines with that of the colour.
            DrawFocusLines32(p, t, r, s, x, y, 0xc0305070u);
        });
        burst(&b, [](auto& p, auto* t, NRECT* r, double s, double x, double y) {
            DrawBurstLines32(p, t, r, s, x, y, 0xc0305070u);
        });
        flow(&c, [](auto& p, auto* t, NRECT* r, double s) { DrawFlowLines32(p, t, r, s, 0xc0305070u); });
        ExpectGolden("focus32", Dump(a));
        ExpectGolden("burst32", Dump(b));
        ExpectGolden("flow32", Dump(c));
    }
    {
        CImageTile8 a, b, c;
        for (CImageTile8* t : { &a, &b, &c })
            t->Resize(40, 30);
        focus(&a,
            [](auto& p, auto* t, NRECT* r, double s, double x, double y) { DrawFocusLines8(p, t, r, s, x, y, 180); });
        burst(&b,
            [](auto& p, auto* t, NRECT* r, double s, double x, double y) { DrawBurstLines8(p, t, r, s, x, y, 180); });
        flow(&c, [](auto& p, auto* t, NRECT* r, double s) { DrawFlowLines8(p, t, r, s, 180); });
        // These dumps use two hex digits a pixel without spaces, unlike the 32-bit ones, so each
        // depth needs files of its own.
        ExpectGolden("focus8", Dump(a));
        ExpectGolden("burst8", Dump(b));
        ExpectGolden("flow8", Dump(c));
    }
    {
        CImageTile1 a, b, c;
        for (CImageTile1* t : { &a, &b, &c })
            t->Resize(40, 30);
        focus(
            &a, [](auto& p, auto* t, NRECT* r, double s, double x, double y) { DrawFocusLines1(p, t, r, s, x, y, 1); });
        burst(
            &b, [](auto& p, auto* t, NRECT* r, double s, double x, double y) { DrawBurstLines1(p, t, r, s, x, y, 1); });
        flow(&c, [](auto& p, auto* t, NRECT* r, double s) { DrawFlowLines1(p, t, r, s, 1); });
        // At one bit a pixel there is no partial coverage, so these files record which pixels a
        // stroke claims, not how strongly.
        ExpectGolden("focus1", Dump(a));
        ExpectGolden("burst1", Dump(b));
        ExpectGolden("flow1", Dump(c));
    }
}

} // namespace
} // namespace kiln
