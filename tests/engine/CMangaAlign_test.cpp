/*
 * Checks the object that holds the page's guides and snapping, together with the rounding function
 * behind it. The tests write the public fields directly, call one operation and read the fields
 * back. Point snapping takes the chosen guide from the align object and the spacing, unit and
 * visibility from a grid, then rounds each coordinate to a multiple of a step in pixels. The
 * remaining cases cover menu order, mirroring of curve points and what a restart clears or keeps.
 */
#include "engine/CMangaAlign.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/TMangaGrid.h"

namespace kiln {
namespace {

TEST(CMangaAlign, NewRecord)
{
    const CMangaAlign a;
    EXPECT_EQ(a.GetGuide(), kGuideNone);
    EXPECT_EQ(a.GetSnapMode(), kSnapNone);
    EXPECT_EQ(a.centerX, 10);
    EXPECT_EQ(a.centerY, 10);
    EXPECT_EQ(a.parallelAngle, std::numbers::pi / 4);
    for (const CVector2<double>& m : a.markPoints) {
        EXPECT_EQ(m.x, -1.0);
        EXPECT_EQ(m.y, -1.0);
    }
    EXPECT_EQ(a.pointDragIndex, -1);
    EXPECT_FALSE(a.placing);
    for (const CImage32& icon : a.icons) {
        ASSERT_EQ(icon.width, CMangaAlign::kIconSide);
        ASSERT_EQ(icon.height, CMangaAlign::kIconSide);
        // One sample pixel stands for the whole icon; the size assertions before it make sure it
        // lies inside the image.
        EXPECT_EQ(icon.GetPixel(19, 7), 0xffffffffu);
    }
}

TEST(CMangaAlign, SettersReturnTheValueAndMarksReset)
{
    CMangaAlign a;
    EXPECT_EQ(a.SetGuide(kGuideRulerMm), kGuideRulerMm);
    EXPECT_EQ(a.GetGuide(), kGuideRulerMm);
    EXPECT_EQ(a.SetSnapMode(kSnapCircles), kSnapCircles);
    EXPECT_EQ(a.GetSnapMode(), kSnapCircles);
    a.markPoints[0] = { 3.0, 4.0 };
    a.markPoints[1] = { 5.0, 6.0 };
    a.ResetMarks();
    EXPECT_EQ(a.markPoints[0].x, -1.0);
    EXPECT_EQ(a.markPoints[1].y, -1.0);
}

TEST(CMangaAlign, MenuTables)
{
    // The size checks are assertions because the fixed indexes 3 and 6 below would otherwise read
    // past a shorter table.
    ASSERT_EQ(CMangaAlign::kGuideMenu.size(), 4u);
    ASSERT_EQ(CMangaAlign::kSnapModeMenu.size(), 7u);
    // An entry's value must equal its position, so a menu index can be used directly as the guide
    // or snap mode. The mnemonic counts from one: entry 3 carries &4.
    for (size_t i = 0; i < CMangaAlign::kGuideMenu.size(); ++i)
        EXPECT_EQ(CMangaAlign::kGuideMenu[i].value, int8_t(i));
    for (size_t i = 0; i < CMangaAlign::kSnapModeMenu.size(); ++i)
        EXPECT_EQ(CMangaAlign::kSnapModeMenu[i].value, int8_t(i));
    EXPECT_STREQ(CMangaAlign::kGuideMenu[3].name, "ItemShapeRuler2");
    EXPECT_STREQ(CMangaAlign::kGuideMenu[3].caption, "对齐到标尺/mm(&4)");
    EXPECT_STREQ(CMangaAlign::kSnapModeMenu[3].caption, "对齐到 3D 透视(&4)");
    EXPECT_STREQ(CMangaAlign::kSnapModeMenu[6].name, "ItemSnapCurve");
}

// The multiple found is itself rounded to a whole pixel. With a step of 236.22, 500 / step is
// 2.12, so two steps give 472.44 and the result is 472. Where no step applies, the results fit
// adding one half and dropping the fraction: -10.7 becomes -10.2 and then -10.
TEST(RoundToMultiple, Cases)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v, step, want;
        const char* what;
    } cases[] = {
        { 123.4, 50, 100, "down to the nearer multiple" },
        { 130, 50, 150, "up to the nearer multiple" },
        { 125, 50, 100, "a half rounds down" },
        { -130, 50, -150, "a negative value mirrors its positive" },
        { -100, 50, -100, "a negative multiple stays" },
        { -125, 50, -100, "a negative half rounds toward zero" },
        { 500, 236.22047244094492, 472, "cm ruler at 600 dpi" },
        { 1000, 236.22047244094492, 945, "cm ruler, two steps" },
        { 500, 23.622047244094492, 496, "mm ruler at 600 dpi" },
        { 3000000.4, 100, 3000000, "past int32 in thousandths" },
        { 3000070, 100, 3000100, "past int32, rounding up" },
        { 10.6, 0.0009, 11, "a step under 0.001 only rounds" },
        { -10.7, 0.0, -10, "no step only rounds" },
        { 7.2, -5.0, 7, "a negative step only rounds" },
        { 7.7, nan, 8, "no step from NaN" },
        { 1e300, 50, 1e300, "a value past the counting range only rounds" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundToMultiple(c.v, c.step), c.want) << c.what;
    // NaN compares unequal to itself, so this case cannot sit in the table with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(RoundToMultiple(nan, 50)));
}

TEST(CMangaAlign, SnapPoint)
{
    CMangaAlign align;
    TMangaGrid grid;
    // The two axes get different steps so that swapping them would show: 149 goes down to 100
    // across, while 74 goes down to 50 on the other axis.
    grid.SetPixelSpacing(100, 50);
    struct Case {
        int8_t guide;
        bool shown;
        uint8_t unit;
        double x, y, wantX, wantY;
        const char* what;
    } cases[] = {
        { kGuideNone, true, 0, 10.5, -1.7, 11, -1, "no guide rounds to the pixel" },
        { kGuideGrid, true, 0, 149, 74, 100, 50, "pixel grid, down" },
        { kGuideGrid, true, 0, 151, 76, 200, 100, "pixel grid, up" },
        { kGuideGrid, false, 0, 149.6, 74.2, 150, 74, "a hidden grid only rounds" },
        { kGuideGrid, true, 1, 500, 1000, 472, 945, "cm grid of 1 x 1 cm at 600 dpi" },
        { kGuideGrid, true, 2, 149.6, 74.2, 150, 74, "the third unit only rounds" },
        { kGuideRulerCm, true, 0, 500, 1000, 472, 945, "cm ruler" },
        { kGuideRulerMm, true, 0, 500, 30, 496, 24, "mm ruler" },
        { 9, true, 0, 149.6, 74.2, 150, 74, "an unknown guide only rounds" },
    };
    for (const Case& c : cases) {
        align.SetGuide(c.guide);
        grid.GridShow = c.shown;
        grid.GridUnit = c.unit;
        // No case expects -7, so an output that was never written fails the comparison.
        double x = -7, y = -7;
        CMangaAlign::SnapPoint(&align, &grid, 600, c.x, c.y, x, y);
        EXPECT_EQ(x, c.wantX) << c.what;
        EXPECT_EQ(y, c.wantY) << c.what;
    }

    // With either object null the call must leave both outputs as they were; the two different
    // start values would also reveal a swap.
    double x = -7, y = -8;
    CMangaAlign::SnapPoint(nullptr, &grid, 600, 151, 76, x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -8);
    CMangaAlign::SnapPoint(&align, nullptr, 600, 151, 76, x, y);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -8);
}

using Pairs = std::vector<std::pair<double, double>>;

// Turns the points into pairs, which compare with == and which the test library can print on a
// mismatch.
Pairs AsPairs(const PointList& points)
{
    Pairs out;
    for (const CVector2<double>& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

TEST(CMangaAlign, FlipsMirrorWithinTheExtentAndSaveThePoints)
{
    CMangaAlign a;
    // Mirroring maps y to min + max - y. The extent here is 10 to 30, so 10 becomes 30, 30 becomes
    // 10 and 20 stays. Across, the extent is 0 to 9, so 5 becomes 4.
    a.curvePoints = { { 0, 10 }, { 5, 30 }, { 9, 20 } };
    a.FlipGuideVertical();
    const Pairs vertical = { { 0, 30 }, { 5, 10 }, { 9, 20 } };
    EXPECT_EQ(AsPairs(a.curvePoints), vertical);
    EXPECT_EQ(AsPairs(a.basePoints), vertical);
    a.FlipGuideHorizontal();
    const Pairs horizontal = { { 9, 30 }, { 4, 10 }, { 0, 20 } };
    EXPECT_EQ(AsPairs(a.curvePoints), horizontal);
    EXPECT_EQ(AsPairs(a.basePoints), horizontal);

    a.curvePoints = { { 3, 4 } };
    // Emptied first, because the earlier flips filled it and the last check needs to see that
    // nothing was saved.
    a.basePoints.clear();
    a.FlipGuideVertical();
    a.FlipGuideHorizontal();
    EXPECT_EQ(AsPairs(a.curvePoints), Pairs({ { 3, 4 } }));
    EXPECT_TRUE(a.basePoints.empty()) << "one point: nothing happens";
}

TEST(CMangaAlign, Restarts)
{
    CMangaAlign a;
    // A mode other than the default, so the check at the end proves that this restart keeps the
    // snap mode.
    a.SetSnapMode(kSnapCurve);
    a.curvePoints = { { 1, 2 }, { 3, 4 } };
    a.constructMode = 1;
    a.constructCount = 3;
    a.pickLock = a.fixedLength = a.fixedCenter = true;
    a.RestartPointGuide();
    EXPECT_TRUE(a.curvePoints.empty());
    EXPECT_EQ(a.constructMode, 0);
    EXPECT_EQ(a.constructCount, 0);
    EXPECT_FALSE(a.pickLock || a.fixedLength || a.fixedCenter);
    EXPECT_TRUE(a.placing);
    EXPECT_EQ(a.GetSnapMode(), kSnapCurve);

    // A fresh object starts with no snap mode, so the parallel mode seen below can only come from
    // the restart itself.
    CMangaAlign b;
    b.RestartParallel(320, 240);
    EXPECT_EQ(b.GetSnapMode(), kSnapParallel);
    EXPECT_EQ(b.parallelMarkX, 320);
    EXPECT_EQ(b.parallelMarkY, 240);
    EXPECT_TRUE(b.placing);
}

} // namespace
} // namespace kiln
