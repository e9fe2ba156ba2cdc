/*
 * Drives a tone curve editor by mouse calls and checks the points, the 256-entry table and the
 * drawing that result. Mouse x is the input level and y the output level, both 0 to 255, with y
 * growing upwards. MouseDown on a point starts a drag, on the bare curve it adds a point and drags
 * that; MouseMove moves the point within its neighbours, and ClearFlags ends the drag and clears
 * the change flag. Points, path and table follow each edit, so tests read them straight after a
 * move.
 */
#include "image/CToneCurve.h"

#include <gtest/gtest.h>

#include "image/CImage32.h"

namespace kiln {
namespace {

using Point = CVector2<double>;

void ExpectPoints(const CToneCurveData& curve, std::initializer_list<Point> expected)
{
    const PointList& points = curve.Points();
    ASSERT_EQ(points.size(), expected.size());
    size_t i = 0;
    for (const Point& p : expected) {
        EXPECT_EQ(points[i].x, p.x) << "point " << i;
        EXPECT_EQ(points[i].y, p.y) << "point " << i;
        ++i;
    }
}

void ExpectTableInRange(const CToneCurveData& curve)
{
    for (int i = 0; i < CToneCurveData::kLevels; ++i) {
        EXPECT_GE(curve.GetTable()[i], 0.0) << "level " << i;
        EXPECT_LE(curve.GetTable()[i], 255.0) << "level " << i;
    }
}

// An editor whose master curve has a third point at (100, 100), added by a
// primary click on the straight initial curve and released.
class ToneCurveEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.MouseDown(100, 100, 0);
        editor.ClearFlags();
    }
    const CToneCurveData& Master() const { return editor.Curve(0); }
    // Presses on the point at (px, py), drags it to (x, y) and releases.
    void Drag(int32_t px, int32_t py, int32_t x, int32_t y)
    {
        editor.MouseDown(px, py, 0);
        editor.MouseMove(x, y);
        editor.ClearFlags();
    }

    CToneCurve editor;
};

TEST(ToneCurveDataTest, FreshCurveIsTheIdentityOnOneStraightSegment)
{
    const CToneCurveData curve;
    ExpectPoints(curve, { { 0, 0 }, { 255, 255 } });
    for (int i = 0; i < CToneCurveData::kLevels; ++i)
        EXPECT_EQ(curve.GetTable()[i], i);
    ASSERT_EQ(curve.Path().GetSegmentCount(), 1);
    double x = 0.0;
    double y = 0.0;
    ASSERT_TRUE(curve.Path().PointAt(0, 0.3, &x, &y));
    EXPECT_DOUBLE_EQ(x, y);
}

TEST(ToneCurveDataTest, HitsNeedThePointerCloserThanSeven)
{
    const CToneCurveData curve;
    int index = -1;
    EXPECT_TRUE(curve.HitPoint(253, 251, &index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(curve.HitPoint(100, 100, &index)) << "on the curve, but far from both points";
    int segment = -1;
    double t = -1.0;
    // To the diagonal, (100, 104) is 4 / sqrt 2 = 2.8 away and (100, 110) is 10 / sqrt 2 = 7.07,
    // just past the limit.
    EXPECT_TRUE(curve.HitCurve(100, 104, &segment, &t));
    EXPECT_EQ(segment, 0);
    EXPECT_FALSE(curve.HitCurve(100, 110, &segment, &t));
}

TEST(ToneCurveDataTest, CopyTakesPointsTableAndPath)
{
    CToneCurve editor;
    editor.MouseDown(100, 100, 0);
    // No point was there before, so the press added one and already holds it; the move drags it
    // without a second press.
    editor.MouseMove(100, 180);
    CToneCurveData copy;
    copy = editor.Curve(0);
    ExpectPoints(copy, { { 0, 0 }, { 100, 180 }, { 255, 255 } });
    EXPECT_EQ(copy.GetTable()[100], 180.0);
    EXPECT_EQ(copy.Path().GetSegmentCount(), 2);
}

TEST_F(ToneCurveEditTest, PrimaryClickOnTheCurveAddsAPointThere)
{
    ExpectPoints(Master(), { { 0, 0 }, { 100, 100 }, { 255, 255 } });
    EXPECT_EQ(Master().Path().GetSegmentCount(), 2);
    const double* table = Master().GetTable();
    EXPECT_EQ(table[0], 0.0);
    EXPECT_EQ(table[100], 100.0);
    EXPECT_EQ(table[255], 255.0);
    for (int i = 1; i < CToneCurveData::kLevels; ++i)
        EXPECT_LE(table[i - 1], table[i]) << "the curve through three rising points rises at " << i;
}

TEST_F(ToneCurveEditTest, DraggingThePointUpRaisesTheTableSmoothly)
{
    editor.MouseDown(100, 100, 0);
    EXPECT_TRUE(editor.Dragging());
    EXPECT_EQ(editor.DragIndex(), 1);
    editor.MouseMove(100, 180);
    ExpectPoints(Master(), { { 0, 0 }, { 100, 180 }, { 255, 255 } });
    const double* table = Master().GetTable();
    EXPECT_EQ(table[100], 180.0);
    EXPECT_GT(table[99], 175.0);
    EXPECT_GT(table[101], 175.0);
    EXPECT_GT(table[50], 50.0) << "the neighbouring levels rise with it";
    ExpectTableInRange(Master());
}

TEST_F(ToneCurveEditTest, SteepCurveStaysInsideTheOutputRange)
{
    // Between (60, 255) and the end at (255, 255) a smooth curve can bulge past 255, and pulling a
    // point there down to 0 can make it swing below, so the table entries have to be held to the
    // range.
    Drag(100, 100, 60, 255);
    editor.MouseDown(200, 253, 0); // a point near the top of the overshooting part
    editor.MouseMove(200, 0);
    ExpectTableInRange(Master());
}

TEST_F(ToneCurveEditTest, MiddlePointDraggedOffTheGraphIsDeleted)
{
    editor.MouseDown(100, 100, 0);
    // x = 300 is outside the graph, which for a middle point means removal; the drag ends with it,
    // so the later move has no point to act on.
    editor.MouseMove(300, 100);
    EXPECT_FALSE(editor.Dragging());
    ExpectPoints(Master(), { { 0, 0 }, { 255, 255 } });
    EXPECT_EQ(Master().GetTable()[100], 100.0);
    editor.MouseMove(100, 100);
    ExpectPoints(Master(), { { 0, 0 }, { 255, 255 } }); // the drag has ended
}

TEST_F(ToneCurveEditTest, EndPointsDraggedOffTheGraphStopAtItsBorder)
{
    editor.MouseDown(0, 0, 0);
    // An end point is held to the border instead of being deleted, and the drag goes on: the
    // second move, still without a release, puts it at (0, 50).
    editor.MouseMove(-40, 1000);
    EXPECT_TRUE(editor.Dragging());
    editor.MouseMove(-40, 50);
    editor.ClearFlags();
    editor.MouseDown(255, 255, 0);
    editor.MouseMove(1000, -1000);
    ExpectPoints(Master(), { { 0, 50 }, { 100, 100 }, { 255, 0 } });
    ExpectTableInRange(Master());
}

TEST_F(ToneCurveEditTest, EndPointMovedRightFlattensTheLevelsBeforeIt)
{
    Drag(0, 0, 40, 0);
    ExpectPoints(Master(), { { 40, 0 }, { 100, 100 }, { 255, 255 } });
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(Master().GetTable()[i], 0.0) << "level " << i;
    Drag(255, 255, 200, 230);
    for (int i = 200; i < CToneCurveData::kLevels; ++i)
        EXPECT_EQ(Master().GetTable()[i], 230.0) << "level " << i;
}

TEST_F(ToneCurveEditTest, SecondaryClickDeletesMiddlePointsOnly)
{
    editor.MouseDown(0, 0, 1);
    editor.MouseDown(255, 255, 1);
    ExpectPoints(Master(), { { 0, 0 }, { 100, 100 }, { 255, 255 } });
    EXPECT_FALSE(editor.Dragging());
    editor.MouseDown(150, 150, 1); // on the curve, away from the points
    ExpectPoints(Master(), { { 0, 0 }, { 100, 100 }, { 255, 255 } });
    editor.MouseDown(102, 99, 1);
    ExpectPoints(Master(), { { 0, 0 }, { 255, 255 } });
    EXPECT_TRUE(editor.Changed());
}

TEST_F(ToneCurveEditTest, NeighboursBoundTheDraggedPoint)
{
    // Moving left, a point may reach its neighbour's x, here 0 and further down 254. Moving right
    // it stops one short: 254 against a neighbour at 255.
    Drag(100, 100, 0, 100);
    ExpectPoints(Master(), { { 0, 0 }, { 0, 100 }, { 255, 255 } });
    Drag(0, 100, 255, 100); // the nearest point among equals is the later
    ExpectPoints(Master(), { { 0, 0 }, { 254, 100 }, { 255, 255 } });
    Drag(255, 255, 10, 255);
    ExpectPoints(Master(), { { 0, 0 }, { 254, 100 }, { 254, 255 } });
}

TEST_F(ToneCurveEditTest, ClickAwayFromTheCurveOnlySetsChanged)
{
    // About 127 from the diagonal, so neither a point nor the curve is hit, yet the press still
    // sets the flag.
    editor.MouseDown(200, 20, 0);
    EXPECT_TRUE(editor.Changed());
    EXPECT_FALSE(editor.Dragging());
    ExpectPoints(Master(), { { 0, 0 }, { 100, 100 }, { 255, 255 } });
    editor.ClearFlags();
    EXPECT_FALSE(editor.Changed());
}

TEST(ToneCurveTest, ChannelsAreEditedApartAndResetTogether)
{
    CToneCurve editor;
    editor.SetChannel(2);
    editor.MouseDown(100, 100, 0);
    editor.MouseMove(100, 180);
    EXPECT_EQ(editor.Curve(2).GetTable()[100], 180.0);
    for (int c : { 0, 1, 3 })
        EXPECT_EQ(editor.Curve(c).GetTable()[100], 100.0) << "channel " << c;

    editor.SetChannel(7);
    EXPECT_EQ(editor.Channel(), 3);
    editor.SetChannel(-1);
    EXPECT_EQ(editor.Channel(), 0);

    // The press on channel 2 had no ClearFlags after it, yet no flag may outlast Reset, and the
    // edited curve returns to two points although channel 0 is the current one.
    editor.Reset();
    EXPECT_EQ(editor.Channel(), 0);
    EXPECT_FALSE(editor.Changed());
    EXPECT_FALSE(editor.Dragging());
    EXPECT_EQ(editor.Curve(2).Points().size(), 2u);
    EXPECT_EQ(editor.Curve(2).GetTable()[100], 100.0);
}

TEST(ToneCurveTest, DrawShowsTheCurrentChannelOverTheOthers)
{
    CToneCurve editor;
    editor.SetChannel(2);
    editor.MouseDown(100, 100, 0);
    editor.MouseMove(100, 180);
    editor.ClearFlags();
    CImage32 image(256, 256);
    editor.Draw(image);

    // Image rows run downwards, so output level v lies on row 255 - v: the control point (100,
    // 180) is drawn around pixel (100, 75).
    EXPECT_EQ(image.GetPixel(200, 20), 0xFFFFFFFFu) << "background";
    EXPECT_NE(image.GetPixel(128, 20), 0xFFFFFFFFu) << "vertical guide";
    EXPECT_NE(image.GetPixel(20, 128), 0xFFFFFFFFu) << "horizontal guide";
    EXPECT_EQ(image.GetPixel(128, 20) & 0xFF, (image.GetPixel(128, 20) >> 16) & 0xFF) << "guides are grey";

    // The green curve, drawn fully, leaves the diagonal; the other three
    // curves lie faintly on it.
    const uint32_t onGreen = image.GetPixel(60, static_cast<int>(255 - editor.Curve(2).GetTable()[60]));
    EXPECT_EQ(onGreen, 0xFF00FF00u);
    const uint32_t diagonal = image.GetPixel(60, 195);
    EXPECT_NE(diagonal, 0xFFFFFFFFu);
    EXPECT_GT(diagonal & 0xFF, 0x80u) << "faint";

    // Control points of the green curve: black squares, end points with a
    // white centre; the squares are clipped at the graph's edge.
    EXPECT_EQ(image.GetPixel(97, 72), 0xFF000000u);
    // The square reaches from 3 pixels left of and above the centre (100, 75) to 2 right and
    // below, so columns 97 to 102 and rows 72 to 77 are black and column 103 is outside.
    EXPECT_EQ(image.GetPixel(102, 77), 0xFF000000u);
    EXPECT_EQ(image.GetPixel(103, 75), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(2, 253), 0xFF000000u);
    // The end point (0, 0) sits at pixel (0, 255). Its white centre spans two pixels each way, of
    // which just the column inside the image is drawn; at (255, 255) it is the upper row that is
    // cut off.
    EXPECT_EQ(image.GetPixel(0, 254), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(0, 255), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(254, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(255, 0), 0xFFFFFFFFu);
    EXPECT_EQ(image.GetPixel(254, 1), 0xFF000000u);
}

TEST(ToneCurveTest, DrawIntoASmallImageIsClipped)
{
    CToneCurve editor;
    // Only the top left part of the 256 by 256 graph fits: at column 39 the identity curves would
    // lie on row 216, below the last row 29, so plain background is expected.
    CImage32 image(40, 30);
    editor.Draw(image);
    EXPECT_EQ(image.GetPixel(39, 0), 0xFFFFFFFFu);
}

// The master's shape goes to R, G and B, dropping what they had.
TEST_F(ToneCurveEditTest, CopyMasterToChannelsReplacesTheirCurves)
{
    // Gives channel 2 a point of its own at (60, 20). After the copy its list must hold three
    // points, not four, which shows that the copy replaces instead of merging.
    editor.SetChannel(2);
    editor.MouseDown(60, 60, 0);
    editor.MouseMove(60, 20);
    editor.ClearFlags();
    editor.SetChannel(0);
    Drag(100, 100, 100, 170);
    editor.CopyMasterToChannels();
    for (int channel = 1; channel < CToneCurve::kChannels; ++channel) {
        ExpectPoints(editor.Curve(channel), { { 0, 0 }, { 100, 170 }, { 255, 255 } });
        EXPECT_EQ(editor.Curve(channel).GetTable()[60], Master().GetTable()[60]) << channel;
    }
    EXPECT_EQ(editor.Channel(), 0);
}

} // namespace
} // namespace kiln
