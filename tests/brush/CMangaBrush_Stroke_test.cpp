/*
 * Draws brush strokes on a StrokePage, which bundles the brush, its settings, the stroke's points,
 * the base and layer images and the coverage mask. A test sets the options, adds points and calls
 * Draw with a range of point positions, then checks the returned area, the mask or the layer's
 * pixels. Where exact coverage matters, the expected mask is built by stamping dabs directly with
 * StampDab8. The brush remembers where the last call ended, so the order of Draw calls decides
 * whether a stroke continues or restarts. The closing part runs one fixed scene for each listed
 * kind and depth and compares it with stored images.
 */
#include "StrokePage.h"
#include "brush/BrushScriptHost.h"
#include "brush/DabKernels.h"
#include "image/CImage8.h"
#include "platform/Random.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::StrokePage;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Dab settings for the expected masks. The masks are compared pixel for pixel, so the supersample
// passed here has to match the renderer's: 5 for the plain pen at radius 5, 4 for the small
// particles of the round pen.
TDabParam8 PenParam(int32_t supersample)
{
    TDabParam8 p;
    InitDabParam8(p);
    p.value = 255;
    p.alpha = 255;
    p.maxMode = 1;
    p.supersample = supersample;
    return p;
}

// The dab radius shows in the rectangle of a one-point stroke: the box is
// the point +- r, and the rectangle adds 2 on every side.
TEST(StrokeRenderer, RadiusFollowsPressureCurveAndSoftness)
{
    // Expected x is 20.5 - r - 2 and expected w is 2r + 4, both truncated toward zero. Full
    // pressure at scale 40 has r = 20: x = -1.5 gives -1, and w = 44. With control 2 the pressure
    // is squared, 0.7071 x 0.7071 = 0.5, so r = 10, x = 8.5 gives 8, and w = 24. The 1.4 factor of
    // a soft edge turns r = 10 into 14: x = 4 and w = 32.
    struct Case {
        const char* what;
        uint8_t kind;
        double pressure, control, scale;
        uint8_t antiAlias;
        bool softEdge;
        int32_t x, w;
    } cases[] = {
        { "pressure 0 anti-aliased: r 0.1", 0, 0.0, 1.0, 20.0, 1, false, 18, 4 },
        { "pressure 0 aliased: r 0.5", 0, 0.0, 1.0, 20.0, 0, false, 18, 5 },
        { "control 2 at 0.707 halves r", 0, 0.7071068, 2.0, 40.0, 1, false, 8, 24 },
        { "full pressure", 0, 1.0, 2.0, 40.0, 1, false, -1, 44 },
        { "watercolour, hard edge", 8, 1.0, 1.0, 20.0, 1, false, 8, 24 },
        { "watercolour, soft edge: 1.4 r", 8, 1.0, 1.0, 20.0, 1, true, 4, 32 },
        { "airbrush always soft", 9, 1.0, 1.0, 20.0, 1, false, 4, 32 },
    };
    for (const Case& c : cases) {
        StrokePage page(32, c.kind);
        if (c.kind == 8)
            page.info.SetWatercolour();
        if (c.kind == 9)
            page.info.SetAir();
        // With no minimum radius, pressure 0 falls to the renderer's own floor, 0.1 or 0.5, which
        // the first two cases look for.
        page.info.minR = 0.0;
        page.info.control = c.control;
        page.info.softEdge = c.softEdge;
        page.option.scale = c.scale;
        page.option.antiAlias = c.antiAlias;
        page.Add(20.5, 15.5, c.pressure);
        NRECT area;
        EXPECT_TRUE(page.Draw(0, 1, &area)) << c.what;
        EXPECT_EQ(area.x, c.x) << c.what;
        EXPECT_EQ(area.width, c.w) << c.what;
        EXPECT_EQ(area.height, c.w) << c.what;
        EXPECT_EQ(page.stroke.drawnArea, area) << c.what;
    }
}

// The area of a call holds the dabs it placed (the first of a restart
// grown by the margin), not the walk positions the spacing skipped.
TEST(StrokeRenderer, MarginGrowsOnlyTheFirstDabOfARestart)
{
    StrokePage page(32, 0, 48, 32);
    page.option.scale = 20.0; // rFull 10
    page.option.margin = 1;
    page.Add(20.5, 15.5);
    // Points 0 and 1 coincide, so the first call has a single place to put a dab and its area is
    // that of one dab with the margin.
    page.Add(20.5, 15.5);
    page.Add(26.5, 15.5);
    page.Add(26.5, 15.5);
    NRECT first, second, third;
    EXPECT_TRUE(page.Draw(0, 1, &first));
    EXPECT_EQ(first, NRECT(-23, -28, 88, 88)); // 20.5 - 42 - 2, side 2 x 42 + 4
    // Walked from 20.5 (no dab: it is the last one's place) in steps of
    // 2: the first dab at 22.5 starts the area, 22.5 - 10 - 2, where the
    // skipped position would have started it at 8.
    EXPECT_TRUE(page.Draw(1, 2, &second));
    EXPECT_EQ(second.x, 10);
    // 15.5 - 10 - 2 = 3.5 gives 3, and 2 x 10 + 4 = 24: the margin of the first call is gone,
    // because this call continues the stroke.
    EXPECT_EQ(second.y, 3);
    EXPECT_EQ(second.height, 24);
    // Standing still places no dab, so nothing changed and nothing is shown.
    EXPECT_FALSE(page.Draw(3, 4, &third));
    EXPECT_TRUE(third.IsNull());
}

// The pen's coverage mask of a straight segment: one dab at every walk
// position whose distance from the last dab reaches a tenth of the radius.
void ReferencePenMask(CImageTile8& mask, const StrokePage& page, double step, double r)
{
    mask.Resize(page.maskA.Width(), page.maskA.Height());
    const int32_t last = static_cast<int32_t>(page.stroke.points.size()) - 1;
    double lastX = page.stroke.points[0].x;
    bool first = true;
    // The whole part of t picks the segment and the remainder the place within it. The first
    // position is stamped whatever its distance, since there is no earlier dab to measure from.
    for (double t = 0.0; t < last; t += step) {
        const int i = static_cast<int>(t);
        const TStrokePoint a = page.stroke.GetPoint(i), b = page.stroke.GetPoint(i + 1);
        const double x = a.x + (b.x - a.x) * (t - i);
        const double y = a.y + (b.y - a.y) * (t - i);
        if (first || std::abs(x - lastX) / r >= 0.1) {
            StampDab8(mask, nullptr, 0, 0, x, y, r, PenParam(5));
            lastX = x;
        }
        first = false;
    }
}

TEST(StrokeRenderer, SingleSegmentStepsOnePixelAndStampsEverySample)
{
    // A size-10 pen over 20 pixels: 20 % of r = 1 pixel per sample.
    StrokePage page(32, 0, 48, 32);
    page.option.scale = 10.0;
    page.Add(10.3, 16.3);
    page.Add(30.3, 16.3);
    page.Draw(0, 1);
    CImageTile8 expected;
    // 0.01 x 20 x 5 / 20 = 0.05 of a segment, or 1 pixel of its 20. That is more than a tenth of
    // the radius, 0.5 pixel, so no sample is skipped.
    ReferencePenMask(expected, page, 0.01 * 20.0 * 5.0 / 20.0, 5.0);
    EXPECT_TRUE(test::SamePixels(page.maskA, expected));
}

TEST(StrokeRenderer, LongerWalkStepsATenthOfAPixelAndStampsEveryHalfPixel)
{
    StrokePage page(8, 0, 120, 32);
    page.option.scale = 10.0;
    for (int k = 0; k <= 5; ++k)
        page.Add(10.3 + 20.0 * k, 16.3);
    page.Draw(0, 5);
    CImageTile8 expected, coarse;
    // 0.01 x 2 x 5 / 20 = 0.005 of a segment, or 0.1 pixel. Now most samples fall short of the 0.5
    // pixel spacing and are passed over.
    ReferencePenMask(expected, page, 0.01 * 2.0 * 5.0 / 20.0, 5.0);
    EXPECT_TRUE(test::SamePixels(page.maskA, expected));
    // And that is not the one-pixel walk of a single segment.
    ReferencePenMask(coarse, page, 0.05, 5.0);
    EXPECT_FALSE(test::SamePixels(page.maskA, coarse));
}

TEST(StrokeRenderer, ContinuedCallsMatchOneCall)
{
    StrokePage split(32, 0, 120, 40), whole(32, 0, 120, 40);
    for (StrokePage* p : { &split, &whole }) {
        p->stroke.curve = true;
        p->option.scale = 12.0;
        p->Add(8, 20, 0.3);
        p->Add(30, 10, 0.8);
        p->Add(55, 28, 1.0);
        p->Add(80, 14, 0.6);
        p->Add(105, 22, 0.4);
    }
    NRECT a, b, c;
    split.Draw(0, 2, &a);
    // Starting exactly where the last call ended continues the stroke; an earlier start would
    // restart it.
    split.Draw(2, 4, &b);
    whole.Draw(0, 4, &c);
    // Each call reports only its own dabs, so the two areas are joined before they are held
    // against that of the single call.
    a.Union(b);
    // The areas hold the dabs placed, which may sit a step apart (below).
    EXPECT_LE(std::abs(a.x - c.x), 1);
    EXPECT_LE(std::abs(a.y - c.y), 1);
    EXPECT_LE(std::abs(a.x + a.width - c.x - c.width), 1);
    EXPECT_LE(std::abs(a.y + a.height - c.y - c.height), 1);
    int worst = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x) {
            worst = std::max(worst, std::abs(split.maskA.GetPixel(x, y) - whole.maskA.GetPixel(x, y)));
            // Every pixel a dab reached lies in the area shown.
            if (split.maskA.GetPixel(x, y) != 0) {
                EXPECT_TRUE(a.Contains(x, y)) << x << " " << y;
            }
            if (whole.maskA.GetPixel(x, y) != 0) {
                EXPECT_TRUE(c.Contains(x, y)) << x << " " << y;
            }
        }
    // The second call starts its walk at 2 exactly, the single call a
    // rounding away from it, so the dabs after it may sit a step apart:
    // edge pixels differ by a few supersamples, nothing more.
    EXPECT_LE(worst, 64);
}

TEST(StrokeRenderer, CallBeforeTheLastEndRestartsTheStroke)
{
    // Watercolour that neither mixes nor replenishes: the load is exactly
    // what the start picked up, so a restart shows in it.
    StrokePage page(32, 8, 60, 30);
    page.info.SetWatercolour();
    page.info.property.values[0] = 0;
    page.info.property.values[1] = 0;
    // The paint is red and the brush colour blue, so a load of pure red can only have been picked
    // up from the page.
    page.base32.Fill(0xffff0000u);
    page.layer32.Fill(0xffff0000u);
    page.option.foreColor = 0xff0000ffu;
    page.Add(10, 15);
    page.Add(25, 15);
    page.Add(40, 15);
    page.Draw(0, 1);
    EXPECT_DOUBLE_EQ(page.info.pickup.red, 255.0);
    // The load is changed to green by hand as a marker: a call that continues leaves it alone, and
    // a restart overwrites it with red again.
    page.info.pickup.red = 0.0;
    page.info.pickup.green = 255.0;
    page.Draw(1, 2); // continues
    EXPECT_DOUBLE_EQ(page.info.pickup.green, 255.0);
    page.Draw(0, 2); // begins before the last end: picks up again
    EXPECT_DOUBLE_EQ(page.info.pickup.red, 255.0);
    EXPECT_DOUBLE_EQ(page.info.pickup.green, 0.0);

    StrokePage script(32, 14);
    script.Add(10, 10);
    script.Add(20, 10);
    script.Add(30, 10);
    // The counter is shared by the whole program and other tests may have raised it, so only its
    // growth is checked. Two joined calls count as one stroke, and the restart from 0 as another.
    const int32_t before = ScriptStrokeCount;
    script.Draw(0, 1);
    script.Draw(1, 2);
    EXPECT_EQ(ScriptStrokeCount, before + 1);
    script.Draw(0, 2);
    EXPECT_EQ(ScriptStrokeCount, before + 2);
}

TEST(StrokeRenderer, EmptyRangeDrawsNothing)
{
    StrokePage page(32, 0);
    page.Add(10, 10);
    page.Add(20, 10);
    // Both the stroke's area and the one passed in start out non-empty, to show that a refused
    // call clears the caller's area but leaves the stroke's own untouched.
    page.stroke.drawnArea = NRECT(1, 2, 3, 4);
    // The pairs are an empty range inside the stroke, a reversed one, and an empty one at its
    // start.
    for (auto [from, to] : { std::pair { 1, 1 }, std::pair { 2, 1 }, std::pair { 0, 0 } }) {
        NRECT area(9, 9, 9, 9);
        EXPECT_FALSE(page.brush.DrawStroke(page.stroke, area, page.option, from, to));
        EXPECT_TRUE(area.IsNull());
    }
    EXPECT_EQ(page.stroke.drawnArea, NRECT(1, 2, 3, 4));
    EXPECT_FALSE(page.maskA.HasAnyTile());
    EXPECT_FALSE(page.layer32.HasAnyTile());
}

TEST(StrokeRenderer, RoundPenPlacesSixParticlesOfAtLeastRadiusOneAndAHalf)
{
    // Density 0 still gives 6 particles; thickness 20 at radius 10 gives
    // 10 x 0.4 / 12 at most, raised to 1.5. The pattern comes from the
    // generator seeded with the start time, drawn in this order.
    StrokePage page(8, 13, 60, 60, 4, 6);
    page.info.SetRound();
    page.info.minR = 0.0;
    const int32_t values[3] = { 0, 20, 100 };
    for (int k = 0; k < 3; ++k)
        page.info.property.values[k] = values[k];
    page.brush.startTime = 4711;
    page.option.scale = 20.0;
    page.Add(30.25, 28.5);
    page.Draw(0, 1);

    CImageTile8 expected;
    expected.Resize(page.maskA.Width(), page.maskA.Height());
    // The renderer draws from the same sequence, so each number must be taken in the same order:
    // angle, distance, extra distance for the first two particles, thickness, strength. One draw
    // more or less would shift all the particles after it.
    RandomSequence seq(4711);
    auto r01 = [&] { return seq.Next() * (1.0 / kRandomMax); };
    for (int j = 0; j < 6; ++j) {
        const double u = r01();
        // Four of the particles stay within 0.65 of the radius; the first two may reach 0.65 +
        // 0.35, the full radius.
        double s = r01() * 0.65;
        if (j < 2)
            s += r01() * 0.35;
        // k lies between 0.7 x 0.4 = 0.28 and 0.4, so the computed radius is at most 10 x 0.4 / 12
        // = 0.33 and the minimum of 1.5 applies to each particle.
        const double k = (r01() * 0.3 + 0.7) * 20 * 0.01 * 2;
        EXPECT_LT(10.0 * k / 12.0, 1.5);
        r01(); // the full-strength share: always full at 100
        TDabParam8 p = PenParam(4);
        // Mask coordinates are the stroke's plus the page offset of 4 and 6. The angle u is a
        // fraction of a full turn.
        StampDab8(expected, nullptr, 0, 0, 30.25 + 4 + std::cos(u * 6.283185307179586) * s * 10,
            28.5 + 6 + std::sin(u * 6.283185307179586) * s * 10, 1.5, p);
    }
    EXPECT_TRUE(test::SamePixels(page.maskA, expected));
}

TEST(StrokeRenderer, MissingScriptDrawsSpacedRedCrosses)
{
    StrokePage page(32, 14, 260, 80);
    page.info.SetProgramType();
    // Spacing is measured from the walk's own position, which is the
    // script's curve position only on a curved stroke.
    page.stroke.curve = true;
    page.option.scale = 10.0;
    page.Add(20, 40);
    page.Add(220, 40);
    NRECT area;
    EXPECT_TRUE(page.Draw(0, 1, &area));
    // Centre row: one run of red per cross.
    std::vector<double> centres;
    int runStart = -1;
    // The loop goes one column past the page so that a run touching the right edge is still
    // closed; the test x < 260 comes first and keeps that extra column from being read.
    for (int x = 0; x <= 260; ++x) {
        const bool red = x < 260 && page.layer32.GetPixel(x, 40) == 0xffff0000u;
        if (red && runStart < 0)
            runStart = x;
        if (!red && runStart >= 0) {
            centres.push_back((runStart + x - 1) / 2.0);
            runStart = -1;
        }
    }
    // At 1.3 x 20 = 26 pixels apart, seven gaps take 182 of the 200 pixels and an eighth would
    // need 208, so eight crosses fit.
    ASSERT_EQ(centres.size(), 8u);
    // One pixel of slack allows for centres that are found only to the half pixel.
    for (size_t k = 1; k < centres.size(); ++k)
        EXPECT_GE(centres[k] - centres[k - 1], 1.3 * 20.0 - 1.0);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 260; ++x)
            if (page.layer32.GetPixel(x, y) != 0) {
                ASSERT_TRUE(area.Contains(x, y)) << x << ", " << y;
            }
    EXPECT_GE(area.x, 20 - 10 - 6);
    // The right limit is taken from the last cross found and not from the stroke's end at 220, so
    // the area has to follow the dabs really placed.
    EXPECT_LE(area.x + area.width, static_cast<int>(centres.back()) + 10 + 7);
}

TEST(StrokeRenderer, BlurStrengthZeroLeavesTheLayer)
{
    for (int32_t depth : { 32, 8 }) {
        for (int32_t strength : { 0, 50 }) {
            StrokePage page(depth, 5, 40, 30, 2, 3);
            page.info.SetBlur();
            page.info.property.values[0] = strength;
            page.option.scale = 12.0;
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x) {
                    // Squares of 2 x 2 pixels in strong contrast: blurring across them changes
                    // values, so a blur that works cannot pass for one that does nothing.
                    const bool on = (x / 2 + y / 2) % 2 != 0;
                    page.base32.SetPixel(x, y, on ? 0xffffffffu : 0xff202020u);
                    page.base8.SetPixel(x, y, on ? 250 : 10);
                }
            page.layer32.Assign(page.base32);
            page.layer8.Assign(page.base8);
            page.Add(12, 15);
            page.Add(28, 15);
            NRECT area;
            page.Draw(0, 1, &area);
            const bool same
                = depth == 32 ? test::SamePixels(page.layer32, page.base32) : test::SamePixels(page.layer8, page.base8);
            // Strength 50 has to change the layer; without that half, strength 0 would pass even
            // if the blur never ran.
            EXPECT_EQ(same, strength == 0) << depth << " " << strength;
            // Whatever the strength, pixels outside the reported area must still equal the base,
            // or a caller that refreshes only that area would show stale pixels.
            for (int y = 0; y < 30; ++y)
                for (int x = 0; x < 40; ++x)
                    if (!area.Contains(x, y)) {
                        ASSERT_EQ(
                            page.Pixel(x, y), depth == 32 ? page.base32.GetPixel(x, y) : page.base8.GetPixel(x, y));
                    }
        }
    }
}

TEST(StrokeRenderer, OneBitPenPaintsTheForegroundsBitAndTheEraserZero)
{
    // The foreground's alpha plays no part, and the switch from 1 to 0 lies between grey 0x7f and
    // 0x80. Cases that expect 0 start from a layer full of ones, since on an empty layer a 0 would
    // prove nothing. The eraser writes 0 even with a black foreground.
    struct Case {
        uint8_t kind;
        uint32_t fore;
        bool filled;
        uint32_t expect;
    } cases[] = {
        { 0, 0x00000000u, false, 1 }, // transparent black is still dark
        { 0, 0xff7f7f7fu, false, 1 },
        { 0, 0xff808080u, true, 0 },
        { 1, 0xff000000u, true, 0 },
    };
    for (const Case& c : cases) {
        StrokePage page(1, c.kind);
        if (c.filled) {
            page.base1.Fill(1);
            page.layer1.Fill(1);
        }
        page.option.foreColor = c.fore;
        page.option.scale = 8.0;
        page.Add(20, 16);
        page.Draw(0, 1);
        // The kind is widened to int for the message, because a uint8_t would be printed as a
        // character.
        EXPECT_EQ(page.layer1.GetPixel(20, 16), c.expect) << int { c.kind } << " " << std::hex << c.fore;
    }
}

TEST(StrokeRenderer, EqualPointsWalkAsOneDab)
{
    StrokePage page(32, 0);
    page.option.scale = 10.0;
    for (int k = 0; k < 3; ++k)
        page.Add(20.3, 15.3);
    // Both segments have no length. The walk must neither divide by that zero length nor stamp
    // again, so the mask equals a single dab.
    EXPECT_TRUE(page.Draw(0, 2));
    CImageTile8 expected;
    expected.Resize(page.maskA.Width(), page.maskA.Height());
    StampDab8(expected, nullptr, 0, 0, 20.3, 15.3, 5.0, PenParam(5));
    EXPECT_TRUE(test::SamePixels(page.maskA, expected));
}

// Extreme and non-numeric settings must neither hang nor crash the renderer, and the area it
// returns must stay a valid rectangle. What is painted is left unchecked.
TEST(StrokeRenderer, HostileSizesAndSamplesDrawWithinBounds)
{
    struct Case {
        const char* what;
        double scale, alpha, control, pressure, x;
    } cases[] = {
        { "NaN size", kNaN, 1.0, 1.0, 1.0, 20.0 },
        { "infinite size", kInf, 1.0, 1.0, 1.0, 20.0 },
        { "huge size", 1e300, 1.0, 1.0, 1.0, 20.0 },
        { "negative size", -50.0, 1.0, 1.0, 1.0, 20.0 },
        { "NaN alpha and control", 10.0, kNaN, kNaN, 1.0, 20.0 },
        { "NaN pressure", 10.0, 1.0, 1.0, kNaN, 20.0 },
        { "pressure above one", 10.0, 1.0, 1.0, 7.0, 20.0 },
        { "far point", 10.0, 1.0, 1.0, 1.0, 1e300 },
        { "NaN point", 10.0, 1.0, 1.0, 1.0, kNaN },
    };
    for (uint8_t kind : { 0, 5, 8, 10, 13, 14 }) {
        for (const Case& c : cases) {
            StrokePage page(32, kind);
            if (kind == 13)
                page.info.SetRound();
            page.info.alpha = c.alpha;
            page.info.control = c.control;
            page.option.scale = c.scale;
            page.Add(10, 10, c.pressure);
            // The odd point sits between two ordinary ones, so the walk has to go both into it and
            // out of it again.
            page.Add(c.x, 12, c.pressure);
            page.Add(30, 20, c.pressure);
            NRECT area;
            page.Draw(0, 3, &area);
            EXPECT_GE(area.width, 0) << c.what;
            EXPECT_GE(area.height, 0) << c.what;
            // The sum is made in 64 bits because x and width can each be near the int32 limit, and
            // adding them as int32 could overflow.
            EXPECT_LE(int64_t { area.x } + area.width, int64_t { 1 } << 31) << c.what;
        }
    }
}

TEST(StrokeRenderer, TailDrawsTheSettledSegment)
{
    // A plain stroke needs 3 points before its tail draws, a curved one 4. The segment drawn
    // starts at points - 3 or points - 4, and its end is the point that gets smoothed: 6 points on
    // a curve draw from 2 to 3 and smooth point 3.
    struct Case {
        bool curve;
        int points;
        bool draws;
        int smoothed;
    } cases[] = {
        { true, 3, false, -1 },
        { true, 4, true, 1 },
        { true, 6, true, 3 },
        { false, 2, false, -1 },
        { false, 3, true, 1 },
    };
    for (const Case& c : cases) {
        StrokePage page(32, 0, 100, 40);
        page.stroke.curve = c.curve;
        page.stroke.smoothTail = true;
        for (int k = 0; k < c.points; ++k)
            page.Add(10 + 15 * k, k % 2 ? 10 : 30);
        TStrokePoint expected {};
        // The average has to be taken before the draw, because the tail call writes the smoothed
        // position back into the stroke and would change the input.
        if (c.smoothed >= 0)
            expected = page.stroke.AveragedPoint(c.smoothed);
        NRECT area;
        EXPECT_EQ(page.brush.DrawStrokeTail(page.stroke, area, page.option, true), c.draws);
        if (!c.draws)
            continue;
        // The remembered end is the segment's end, so the next tail call can go on from there
        // without a restart.
        EXPECT_EQ(page.brush.lastEnd, (c.curve ? c.points - 4 : c.points - 3) + 1);
        EXPECT_DOUBLE_EQ(page.stroke.points[c.smoothed].y, expected.y);
    }
}

// ---- Every kind at every depth: redraws repeat, and golden images.

struct KindAtDepth {
    uint8_t kind;
    int32_t depth;
};

// Twelve kinds at three depths less the three skipped at 1 bit give 33 pairs, and each pair needs
// its own golden file.
std::vector<KindAtDepth> AllKinds()
{
    std::vector<KindAtDepth> all;
    for (int32_t depth : { 32, 8, 1 })
        for (uint8_t kind : { 0, 1, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14 }) {
            // The 1-bit airbrush and watercolour always stipple with the
            // clock-seeded noise field, and the blur has no 1-bit dab.
            if (depth == 1 && (kind == 5 || kind == 8 || kind == 9))
                continue;
            all.push_back({ kind, depth });
        }
    return all;
}

// The scene of the golden images: a striped layer at an offset, a curved
// stroke of rising and falling pressure, brush settings that reach each
// kind's special paths.
struct GoldenScene {
    StrokePage page;
    // Passed to the brush by address in the constructor, so it is kept in the scene beside the
    // page that draws with it.
    CImage8 pattern;

    explicit GoldenScene(KindAtDepth k)
        : page(k.depth, k.kind, 48, 32, 3, 5)
        , pattern(4, 4)
    {
        CBrushInfo& info = page.info;
        switch (k.kind) {
        case 1:
            info.SetErase();
            info.softEdge = true;
            break;
        case 4:
            info.SetEdge();
            info.property.values[0] = 40;
            break;
        case 5:
            info.SetBlur();
            info.property.values[0] = 60;
            break;
        case 8:
            info.SetWatercolour();
            info.property.values[0] = 50;
            info.property.values[1] = 30;
            info.softEdge = true;
            break;
        case 9:
            info.SetAir();
            break;
        case 13:
            info.SetRound();
            info.property.values[0] = 50;
            info.property.values[1] = 60;
            info.property.values[2] = 50;
            break;
        case 14:
            info.SetProgramType();
            break;
        default:
            break;
        }
        // These settings are shared by all kinds and come after the switch, so they override
        // whatever the kind's own setup left in the same fields.
        info.minR = 0.3;
        info.alpha = 0.8;
        info.pressTrans = true;
        info.cloneOffsetX = -7;
        info.cloneOffsetY = 3;
        info.dotSize = 2;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                pattern.SetPixel(x, y, (x + y) % 2 ? 255 : 60);
        page.brush.SetPatternImages(nullptr, &pattern, nullptr);
        // A fixed start time seeds the random patterns, without which neither redraws nor golden
        // images would repeat.
        page.brush.startTime = 4321;
        page.option.scale = 8.0;
        page.option.foreColor = 0xff1030c0u;
        page.option.backColor = 0xfff0e020u;
        page.stroke.curve = true;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x) {
                // Bands 6 pixels wide take turns: opaque, half-transparent and empty at 32 bits,
                // with matching greys and bits at the other depths. The corner left of 12 and
                // above 10 is not written at all.
                const int band = (x / 6) % 3;
                if (x < 12 && y < 10)
                    continue;
                page.base32.SetPixel(x, y, band == 0 ? 0xff20a040u : band == 1 ? 0x80c03060u : 0u);
                page.base8.SetPixel(x, y, band == 0 ? 200 : band == 1 ? 40 : 0);
                page.base1.SetPixel(x, y, band == 0 ? 1 : 0);
            }
        // The bands went into the base images only, while the tests read the layer, so the reset
        // has to follow them and come before the first draw.
        page.ResetForRedraw();
        page.Add(6, 20, 0.2);
        page.Add(16, 8, 0.6);
        page.Add(30, 24, 1.0);
        page.Add(42, 12, 0.5);
    }

    // The layer's pixels row by row: 4 bytes (little-endian), 1 byte, or
    // one byte per bit.
    std::string Bytes() const
    {
        std::string out;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const uint32_t v = page.Pixel(x, y);
                // The low byte goes out first by shifting, not by copying memory, so the files do
                // not depend on the byte order of the machine.
                for (int b = 0; b < (page.depth == 32 ? 4 : 1); ++b)
                    out.push_back(static_cast<char>(v >> (8 * b)));
            }
        return out;
    }
};

class StrokeKinds : public ::testing::TestWithParam<KindAtDepth> { };

// The stroke is first drawn segment by segment to leave its traces in the brush and the masks.
// Those pixels are not compared; only the two full redraws after a reset must agree, which fails
// if a reset or a restart lets old state through.
TEST_P(StrokeKinds, RedrawFromTheStartRepeatsThePixels)
{
    GoldenScene scene(GetParam());
    StrokePage& page = scene.page;
    NRECT area;
    for (int s = 0; s < 4; ++s)
        page.Draw(s, s + 1, &area); // the live stroke's segments
    page.ResetForRedraw();
    page.Draw(0, 4);
    const std::string first = scene.Bytes();
    page.ResetForRedraw();
    page.Draw(0, 4);
    EXPECT_EQ(scene.Bytes(), first);
}

TEST_P(StrokeKinds, MatchesGoldenImage)
{
    GoldenScene scene(GetParam());
    EXPECT_TRUE(scene.page.Draw(0, 4));
    const std::string bytes = scene.Bytes();
    const std::string path = std::string(PW_TEST_DATA) + "/brush/stroke/kind" + std::to_string(GetParam().kind) + "_"
        + std::to_string(GetParam().depth) + "bit.raw";
    // With the variable set, the file is overwritten and the test skipped, so a run that renews
    // the images does not count as a pass.
    if (std::getenv("PW_UPDATE_GOLDEN")) {
        std::ofstream(path, std::ios::binary) << bytes;
        GTEST_SKIP() << "wrote " << path;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Equal sizes are required before the loop below, which indexes both strings up to the length
    // of one.
    ASSERT_EQ(golden.size(), bytes.size()) << path;
    size_t diff = 0;
    while (diff < bytes.size() && bytes[diff] == golden[diff])
        ++diff;
    EXPECT_EQ(diff, bytes.size()) << path << ": first difference at byte " << diff;
    // A golden image that shows nothing would prove nothing.
    std::string base;
    {
        // A second scene that is never drawn on supplies the untouched layer for comparison.
        GoldenScene blank(GetParam());
        base = blank.Bytes();
    }
    EXPECT_NE(bytes, base) << "the stroke left no mark";
}

// Test names must be unique within the suite; kind and depth together are, as each pair occurs
// once in the list. They also match the golden file's name, which makes a failing image easy to
// find.
INSTANTIATE_TEST_SUITE_P(
    AllDepths, StrokeKinds, ::testing::ValuesIn(AllKinds()), [](const ::testing::TestParamInfo<KindAtDepth>& info) {
        return "kind" + std::to_string(info.param.kind) + "_" + std::to_string(info.param.depth) + "bit";
    });

} // namespace
} // namespace kiln
