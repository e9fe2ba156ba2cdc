/*
 * Checks a slider that holds several thumbs from two sides: the values its thumbs end up with, and
 * the pixels it paints. The behaviour table runs one action on a fresh bar per case, then reads
 * back the thumbs and the drag flag. The paint table does the same on a small bar and compares
 * canvas rows spelled as letters. Further tests cover indexes, the frame, the copy into an image
 * or a window, and the pointer picture. Mouse input is given in the owner's coordinates, canvas
 * checks in the bar's own.
 */
#include "dialogs/CMultiTrackBar.h"

#include "dialogs/MultiTrackBarThumb.h"
#include "platform_qt/CBitmapWindow.h"

#include "support/QtTestSuite.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Every slider below lies at (30, 12) of its owner, 200 pixels wide, so on
// the default range 0..100 owner x = 30 + 2 v.
constexpr int32_t kLeft = 30;
constexpr int32_t kTop = 12;
constexpr int32_t kWidth = 200;
constexpr int32_t kHeight = 18;
constexpr int32_t kMidY = kTop + 9;

// Turns an offset inside the slider into an owner x. Offset 130 gives x = 160, which the default
// range reads as 130 / 200 * 100 = 65.
int32_t OwnerX(int32_t pixel)
{
    return kLeft + pixel;
}

// On an empty bar a thumb's index is its position in the list, because thumbs are not sorted on
// adding: { 150, -40 } reads back as { 100, 0 }.
void AddValues(CMultiTrackBar& bar, std::initializer_list<double> values)
{
    for (double v : values)
        bar.AddValue(v);
}

// The expected values stand in index order. A case that ends with the button still held must say
// true for dragging, as the default expects no drag.
struct BehaviourCase {
    std::string name;
    std::function<void(CMultiTrackBar&)> act;
    std::vector<double> values;
    bool dragging = false;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of BehaviourCase;
// without it a failing case would be printed as raw bytes.
void PrintTo(const BehaviourCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<BehaviourCase>& BehaviourCases()
{
    // A local static is built on the first call, so the table is complete whenever the suite
    // registration below asks for it.
    static const std::vector<BehaviourCase> cases = {
        { "EqualRangeEndsKeepRangeAndLimits",
            [](CMultiTrackBar& bar) {
                // The limit shows by 10 becoming 20, the kept range by 150 becoming 100. The press
                // at 65 is then 45 away from the first thumb and 35 from the second, so the second
                // moves.
                bar.SetLowerLimit(20);
                bar.SetRange(5, 5);
                AddValues(bar, { 10, 150 });
                bar.MouseDown(OwnerX(130), kMidY);
            },
            { 20, 65 }, true },
        { "NewRangeResetsBothLimits",
            [](CMultiTrackBar& bar) {
                // Had the limit of 20 outlived SetRange, 0.25 could not stay as it is.
                bar.SetLowerLimit(20);
                bar.SetRange(0, 1);
                AddValues(bar, { 0.25, 7, -3 });
            },
            { 0.25, 1, 0 } },
        { "RangeKeepsValuesAlreadyHeld",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 80 });
                // Clamping happens when a value is set, not when the range changes, so a held
                // value may lie outside the current range.
                bar.SetRange(0, 50);
            },
            { 80 } },
        { "IndexOutsideTheThumbsSetsNothing",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 10, 50 });
                // With two thumbs the valid indexes are 0 and 1; 2 is the first one past the end.
                bar.SetValue(-1, 30);
                bar.SetValue(2, 30);
                bar.SetValueUnordered(2, 30);
                bar.CenterValue(5);
            },
            { 10, 50 } },
        { "AddedValueIsClampedToTheRange",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 150, -40 });
            },
            { 100, 0 } },
        { "ClampUpperClearedKeepsValuesAboveTheRange",
            [](CMultiTrackBar& bar) {
                // Each clamp flag governs one end: -40 is still raised to 0 here.
                bar.clampUpper = false;
                AddValues(bar, { 150, -40 });
            },
            { 150, 0 } },
        { "ClampLowerClearedKeepsValuesBelowTheRange",
            [](CMultiTrackBar& bar) {
                bar.clampLower = false;
                AddValues(bar, { 150, -40 });
            },
            { 100, -40 } },
        { "DragPastTheRightEdgeWithClampUpperCleared",
            [](CMultiTrackBar& bar) {
                bar.clampUpper = false;
                AddValues(bar, { 30 });
                // The press takes the lone thumb to 75. The move to offset 260, 60 pixels beyond
                // the right edge, then reads as 130, so positions are not cut to the bounds during
                // a drag.
                bar.MouseDown(OwnerX(150), kMidY);
                bar.MouseMove(OwnerX(260), kMidY);
            },
            { 130 }, true },
        { "DragPastTheRightEdgeStopsAtTheMaximum",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 30 });
                bar.MouseDown(OwnerX(150), kMidY);
                bar.MouseMove(OwnerX(260), kMidY);
            },
            { 100 }, true },
        { "PressAtTheFarLeftStopsAtTheLowerLimit",
            [](CMultiTrackBar& bar) {
                bar.SetLowerLimit(20);
                AddValues(bar, { 50 });
                // Offset 0 reads as value 0, which the lower limit then raises to 20.
                bar.MouseDown(OwnerX(0), kMidY);
            },
            { 20 }, true },
        { "ReachingTheLowerNeighbourPushesTheGapAway",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 10, 50 });
                // Equal counts as reached: 10 meets the lower neighbour at 10, so the thumb goes
                // to 10 + 1, the default gap.
                bar.SetValue(1, 10);
            },
            { 10, 11 } },
        { "ValueBetweenNeighboursStaysInsideTheGap",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 10, 50 });
                // The gap is applied on reaching a neighbour, not as a minimum distance, so 0.5
                // away is accepted.
                bar.SetValue(1, 10.5);
            },
            { 10, 10.5 } },
        { "PassingTheUpperNeighbourStopsTheGapShort",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 10, 50 });
                // 60 is beyond the neighbour at 50, which gives 50 - 1 = 49.
                bar.SetValue(0, 60);
            },
            { 49, 50 } },
        { "WiderGapWhenBothNeighboursAreReachedTheUpperWins",
            [](CMultiTrackBar& bar) {
                // Adding does not apply the gap, so 12 and 12.5 may start closer than 3. Setting 9
                // passes the lower neighbour and gives 10 + 3 = 13; that passes the upper one and
                // gives 12.5 - 3 = 9.5, which ends up below the lower neighbour.
                bar.minGap = 3;
                AddValues(bar, { 10, 12, 12.5 });
                bar.SetValue(1, 9);
            },
            { 10, 9.5, 12.5 } },
        { "ClampsRunAfterTheNeighbourRule",
            [](CMultiTrackBar& bar) {
                // Reaching the lower neighbour asks for 100 + 1 = 101, and the clamp brings it
                // back to 100. Two thumbs may therefore share a value at the end of the range.
                AddValues(bar, { 100, 100 });
                bar.SetValue(1, 40);
            },
            { 100, 100 } },
        { "KeepOrderClearedLetsThumbsPass",
            [](CMultiTrackBar& bar) {
                bar.keepOrder = false;
                AddValues(bar, { 10, 50 });
                bar.SetValue(0, 60);
            },
            { 60, 50 } },
        { "UnorderedSetIsClampedOnly",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 10, 50 });
                // Passing the neighbour at 50 is accepted even though keepOrder is still set; the
                // range applies all the same, so 150 becomes 100.
                bar.SetValueUnordered(0, 60);
                bar.SetValueUnordered(1, 150);
            },
            { 60, 100 } },
        { "CenterTakesTheMeanOfItsNeighbours",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 10, 20, 50 });
                // (10 + 50) / 2 = 30; the thumb's own 20 does not count.
                bar.CenterValue(1);
            },
            { 10, 30, 50 } },
        { "CenterOfAnEndThumbDoesNothing",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 10, 20, 50 });
                bar.CenterValue(0);
                bar.CenterValue(2);
            },
            { 10, 20, 50 } },
        { "PressEquallyNearTwoThumbsTakesTheLowerIndex",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 20, 40 });
                // Offset 60 is value 30, exactly 10 from both thumbs, so the tie decides which one
                // moves.
                bar.MouseDown(OwnerX(60), kMidY);
            },
            { 30, 40 }, true },
        { "PressMovesTheNearestThumb",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 20, 40, 90 });
                // Offset 120 is value 60, at distances 40, 20 and 30, so index 1 is taken and
                // jumps to the pointer at once.
                bar.MouseDown(OwnerX(120), kMidY);
            },
            { 20, 60, 90 }, true },
        { "DragFollowsXWhereverThePointerGoes",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 20, 40 });
                bar.MouseDown(OwnerX(90), kMidY);
                // The bounds are tested on the press alone; a y far below the bar does not break
                // the drag.
                bar.MouseMove(OwnerX(170), kTop + 500);
            },
            { 20, 85 }, true },
        { "ReleaseEndsTheDrag",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 20, 40 });
                bar.MouseDown(OwnerX(90), kMidY);
                // The thumb keeps the 45 from the press, and the later move to 85 finds no drag to
                // continue.
                bar.MouseUp();
                bar.MouseMove(OwnerX(170), kMidY);
            },
            { 20, 45 } },
        { "PressOutsideTheBoundsDoesNothing",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 20, 40 });
                // One press just outside each side. Left and top belong to the bar, while left +
                // width and top + height are already outside. The closing move proves that none of
                // them began a drag.
                bar.MouseDown(kLeft - 1, kMidY);
                bar.MouseDown(kLeft + kWidth, kMidY);
                bar.MouseDown(OwnerX(90), kTop - 1);
                bar.MouseDown(OwnerX(90), kTop + kHeight);
                bar.MouseMove(OwnerX(170), kMidY);
            },
            { 20, 40 } },
        { "MoveWithoutAPressDoesNothing",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 20, 40 });
                bar.MouseMove(OwnerX(170), kMidY);
            },
            { 20, 40 } },
        { "PressWithoutThumbsStartsNoDrag", [](CMultiTrackBar& bar) { bar.MouseDown(OwnerX(90), kMidY); }, {} },
        { "BoundsWithoutWidthTakeNoPress",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 20, 40 });
                // At width 0 the left edge is also the excluded right edge, so no x can hit the
                // bar.
                bar.SetBounds(kLeft, kTop, 0, kHeight);
                bar.MouseDown(kLeft, kMidY);
            },
            { 20, 40 } },
        { "DragStaysPutWhenTheBoundsLoseTheirWidth",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 20, 40 });
                bar.MouseDown(OwnerX(90), kMidY);
                // A zero width leaves no scale to turn x into a value. The thumb holds its 45 and
                // the drag stays on until the button is released.
                bar.SetBounds(kLeft, kTop, 0, kHeight);
                bar.MouseMove(OwnerX(150), kMidY);
            },
            { 20, 45 }, true },
        { "RangeWhoseLengthOverflowsMovesNoThumb",
            [](CMultiTrackBar& bar) {
                // 1e308 - (-1e308) exceeds the largest double and becomes infinite. Values can
                // still be added, but a press neither moves a thumb nor starts a drag.
                bar.SetRange(-1e308, 1e308);
                AddValues(bar, { 20, 40 });
                bar.MouseDown(OwnerX(90), kMidY);
                bar.MouseMove(OwnerX(150), kMidY);
            },
            { 20, 40 } },
    };
    return cases;
}

class CMultiTrackBarBehaviour : public ::testing::TestWithParam<BehaviourCase> { };

TEST_P(CMultiTrackBarBehaviour, LeavesTheThumbsAt)
{
    const BehaviourCase& c = GetParam();
    CMultiTrackBar bar;
    bar.SetBounds(kLeft, kTop, kWidth, kHeight);
    c.act(bar);
    std::vector<double> values;
    for (int32_t i = 0; i < bar.ThumbCount(); ++i)
        values.push_back(bar.GetValue(i));
    // Doubles are compared exactly, so the cases use numbers whose results carry no rounding
    // error.
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(bar.IsDragging(), c.dragging);
}

// Case names become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CMultiTrackBarBehaviour, ::testing::ValuesIn(BehaviourCases()),
    [](const ::testing::TestParamInfo<BehaviourCase>& info) { return info.param.name; });

TEST(CMultiTrackBar, ValueOfAnIndexOutsideTheThumbsIsZero)
{
    CMultiTrackBar bar;
    AddValues(bar, { 10, 50 });
    // Zero is also a valid thumb value, so a caller cannot tell a bad index from the result;
    // ThumbCount is the way to check.
    EXPECT_EQ(bar.GetValue(-1), 0.0);
    EXPECT_EQ(bar.GetValue(2), 0.0);
    EXPECT_EQ(bar.GetValue(1), 50.0);
}

TEST(CMultiTrackBar, DragIndexNamesThePressedThumbAndOutlivesTheRelease)
{
    CMultiTrackBar bar;
    bar.SetBounds(kLeft, kTop, kWidth, kHeight);
    AddValues(bar, { 20, 40, 90 });
    EXPECT_EQ(bar.DragIndex(), -1);
    bar.MouseDown(OwnerX(170), kMidY);
    // Offset 170 is value 85, nearest to 90 at index 2. After the release the index remains, so
    // IsDragging is what tells whether a drag is on.
    EXPECT_EQ(bar.DragIndex(), 2);
    bar.MouseUp();
    EXPECT_EQ(bar.DragIndex(), 2);
}

// Painting: a 24 x 7 slider on the range 0..48, so pixel = value / 2.
constexpr int32_t kPaintW = 24;
// Rows 0 and 6 hold the frame, which leaves rows 1 to 5 for the bar.
constexpr int32_t kPaintH = 7;
constexpr uint32_t kOwnerColour = 0xFF336699;
constexpr uint32_t kThumbGreen = 0xFF00FF00;
// Thumb pixels of this colour are skipped in painting, so what lies below shows through.
constexpr uint32_t kKey = CMultiTrackBar::kThumbKeyColour;

// One letter a pixel, so a row of the canvas reads as a picture: white,
// red line, red shade (red at 64 over white), frame (black at 196 over
// white), the owner's background, thumb green; '?' for anything else.
char Letter(uint32_t pixel)
{
    // The blended numbers depend on rounding: 255 * (255 - 64) / 256 cuts to 190 (BE) and 255 *
    // (255 - 196) / 256 to 58 (3A). Dividing by 255 would give 191 and 59, and both would read as
    // '?'.
    switch (pixel) {
    case 0xFFFFFFFF:
        return 'W';
    case 0xFFFF0000:
        return 'R';
    case 0xFFFFBEBE:
        return 'S';
    case 0xFF3A3A3A:
        return 'K';
    case kOwnerColour:
        return 'B';
    case kThumbGreen:
        return 'G';
    default:
        return '?';
    }
}

std::string Row(const CImage32& image, int32_t y, int32_t x0, int32_t x1)
{
    // x1 is excluded, so the text has x1 - x0 letters.
    std::string row;
    for (int32_t x = x0; x < x1; ++x)
        row += Letter(image.GetPixel(x, y));
    return row;
}

// Row y of the canvas inside the frame.
std::string InnerRow(const CMultiTrackBar& bar, int32_t y)
{
    // Letter i of the 22 stands for canvas column i + 1; keep that shift in mind when reading the
    // pictures below.
    return Row(bar.Canvas(), y, 1, kPaintW - 1);
}

// A 3 x 2 thumb: the top row's ends are left out.
CImage32 SmallThumb()
{
    CImage32 thumb(3, 2);
    // Fill comes first because it would overwrite the key pixels.
    thumb.Fill(kThumbGreen);
    thumb.SetPixel(0, 0, kKey);
    thumb.SetPixel(2, 0, kKey);
    return thumb;
}

struct PaintCase {
    std::string name;
    std::function<void(CMultiTrackBar&)> setUp;
    // Inner rows 2, 3 and 4 of the canvas.
    std::vector<std::string> rows;
};

void PrintTo(const PaintCase& c, std::ostream* os)
{
    *os << c.name;
}

const std::vector<PaintCase>& PaintCases()
{
    // A lone line covers the value's pixel and the next one. Value 0 gives columns 0 and 1, and
    // column 0 is outside the row read, so one R shows. Value 10 gives columns 5 and 6, after four
    // shaded ones.
    static const std::vector<PaintCase> cases = {
        { "LoneThumbAtZeroDrawsOnlyTheTwoPixelLine", [](CMultiTrackBar& bar) { bar.AddValue(0); },
            {
                "RWWWWWWWWWWWWWWWWWWWWW",
                "RWWWWWWWWWWWWWWWWWWWWW",
                "RWWWWWWWWWWWWWWWWWWWWW",
            } },
        { "LoneThumbShadesTheBarLeftOfIt", [](CMultiTrackBar& bar) { bar.AddValue(10); },
            {
                "SSSSRRWWWWWWWWWWWWWWWW",
                "SSSSRRWWWWWWWWWWWWWWWW",
                "SSSSRRWWWWWWWWWWWWWWWW",
            } },
        { "SeveralThumbsDrawALineInABandEach",
            [](CMultiTrackBar& bar) {
                // Pixels 5 and 15. With more than one thumb each line is a single pixel with one
                // shaded pixel on either side, and the bar to the left stays unshaded.
                AddValues(bar, { 10, 30 });
            },
            {
                "WWWSRSWWWWWWWSRSWWWWWW",
                "WWWSRSWWWWWWWSRSWWWWWW",
                "WWWSRSWWWWWWWSRSWWWWWW",
            } },
        { "ThumbImageCentredOverTheOwnersBackground",
            [](CMultiTrackBar& bar) {
                // Value 20 is pixel 10, so the 3-pixel image starts at 10 - 1 = 9, and its top is
                // at row 2 as passed to AddThumbImage. A thumb with an image draws neither line
                // nor shade.
                bar.Background().Fill(kOwnerColour);
                bar.AddValue(20);
                bar.AddThumbImage(SmallThumb(), 2);
            },
            {
                "BBBBBBBBBGBBBBBBBBBBBB",
                "BBBBBBBBGGGBBBBBBBBBBB",
                "BBBBBBBBBBBBBBBBBBBBBB",
            } },
        { "ThumbWithoutAnImageAmongThumbsWithOne",
            [](CMultiTrackBar& bar) {
                AddValues(bar, { 20, 40 });
                // Images go to thumbs in the order they are added: the first thumb gets this one,
                // and the second, at pixel 20, falls back to its line.
                bar.AddThumbImage(SmallThumb(), 3);
            },
            {
                "WWWWWWWWWWWWWWWWWWSRSW",
                "WWWWWWWWWGWWWWWWWWSRSW",
                "WWWWWWWWGGGWWWWWWWSRSW",
            } },
    };
    return cases;
}

class CMultiTrackBarPaint : public ::testing::TestWithParam<PaintCase> { };

TEST_P(CMultiTrackBarPaint, DrawsTheRows)
{
    CMultiTrackBar bar;
    bar.SetBounds(kLeft, kTop, kPaintW, kPaintH);
    bar.SetRange(0, 48);
    GetParam().setUp(bar);
    bar.Paint();
    const std::vector<std::string> rows = { InnerRow(bar, 2), InnerRow(bar, 3), InnerRow(bar, 4) };
    EXPECT_EQ(rows, GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(Cases, CMultiTrackBarPaint, ::testing::ValuesIn(PaintCases()),
    [](const ::testing::TestParamInfo<PaintCase>& info) { return info.param.name; });

TEST(CMultiTrackBar, FrameRunsRoundTheBoundsAtPartialOpacity)
{
    CMultiTrackBar bar;
    bar.SetBounds(kLeft, kTop, kPaintW, kPaintH);
    bar.Paint();
    ASSERT_EQ(bar.Canvas().width, kPaintW);
    ASSERT_EQ(bar.Canvas().height, kPaintH);
    const std::string frame(kPaintW, 'K');
    // The corners must read K too: a corner blended by two sides would come out darker, and Letter
    // would return '?'.
    const std::string inside = "K" + std::string(kPaintW - 2, 'W') + "K";
    EXPECT_EQ(Row(bar.Canvas(), 0, 0, kPaintW), frame);
    for (int32_t y = 1; y < kPaintH - 1; ++y)
        EXPECT_EQ(Row(bar.Canvas(), y, 0, kPaintW), inside) << "row " << y;
    EXPECT_EQ(Row(bar.Canvas(), kPaintH - 1, 0, kPaintW), frame);
}

TEST(CMultiTrackBar, PaintToCopiesTheCanvasAtTheBounds)
{
    CMultiTrackBar bar;
    bar.SetBounds(kLeft, kTop, kPaintW, kPaintH);
    bar.SetRange(0, 48);
    bar.AddValue(10);
    CImage32 target(80, 30);
    target.Fill(kOwnerColour);
    // No Paint call comes before, so PaintTo alone has to bring the canvas up to date.
    bar.PaintTo(target);
    for (int32_t y = 0; y < kPaintH; ++y)
        EXPECT_EQ(Row(target, kTop + y, kLeft, kLeft + kPaintW), Row(bar.Canvas(), y, 0, kPaintW)) << "row " << y;
    // The loop would also pass if canvas and target were wrong alike, so one row is checked
    // against a fixed picture, and then the pixels just outside each side.
    EXPECT_EQ(Row(target, kTop + 3, kLeft + 1, kLeft + 7), "SSSSRR");
    EXPECT_EQ(Row(target, kTop + 3, kLeft - 1, kLeft), "B");
    EXPECT_EQ(Row(target, kTop + 3, kLeft + kPaintW, kLeft + kPaintW + 1), "B");
    EXPECT_EQ(Row(target, kTop - 1, kLeft, kLeft + kPaintW), std::string(kPaintW, 'B'));
    EXPECT_EQ(Row(target, kTop + kPaintH, kLeft, kLeft + kPaintW), std::string(kPaintW, 'B'));
}

class CMultiTrackBarWindow : public test::QtTestSuite { };

TEST_F(CMultiTrackBarWindow, PaintToWindowShowsTheCanvasAtTheBounds)
{
    CMultiTrackBar bar;
    bar.SetBounds(kLeft, kTop, kPaintW, kPaintH);
    bar.SetRange(0, 48);
    bar.AddValue(10);
    CBitmapWindow window;
    window.resize(80, 30);
    bar.PaintToWindow(window);
    const QImage shown = window.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The assertion leaves the test at the first wrong pixel instead of reporting up to 24 * 7 =
    // 168 of them.
    for (int32_t y = 0; y < kPaintH; ++y)
        for (int32_t x = 0; x < kPaintW; ++x)
            ASSERT_EQ(shown.pixel(kLeft + x, kTop + y), bar.Canvas().GetPixel(x, y)) << x << ", " << y;
    EXPECT_EQ(shown.pixel(kLeft + 5, kTop + 3), 0xFFFF0000u);
    EXPECT_EQ(shown.pixel(kLeft - 1, kTop + 3), 0xFF000000u); // never drawn: black
}

// The picture the several-thumb sliders share: its tip marks the value and
// everything round the pointer is left out.
TEST(MultiTrackBarThumb, PointerWithItsTipAtTheMiddleColumn)
{
    const CImage32 thumb = MultiTrackBarThumb();
    ASSERT_EQ(thumb.width, 9);
    ASSERT_EQ(thumb.height, 19);
    // Column 4 is the middle of 9, the column that gets centred on the value.
    EXPECT_EQ(thumb.GetPixel(4, 0), 0xFF000000u);
    for (int32_t x : { 0, 3, 5, 8 })
        EXPECT_EQ(thumb.GetPixel(x, 0), kKey) << x;
    EXPECT_EQ(thumb.GetPixel(0, 18), 0xFF000000u);
    EXPECT_EQ(thumb.GetPixel(8, 18), 0xFF000000u);

    // Over an owner's background only the pointer shows.
    CMultiTrackBar bar;
    // The default range puts value 50 at pixel 20 of 40, so the 9-pixel picture covers columns 16
    // to 24, and its top is at row 2.
    bar.SetBounds(0, 0, 40, 24);
    bar.Background().Fill(kOwnerColour);
    bar.AddValue(50);
    bar.AddThumbImage(thumb, 2);
    bar.Paint();
    EXPECT_EQ(bar.Canvas().GetPixel(20, 2), 0xFF000000u);
    EXPECT_EQ(bar.Canvas().GetPixel(19, 2), kOwnerColour);
    EXPECT_EQ(bar.Canvas().GetPixel(16, 2), kOwnerColour);
    // Picture pixel (0, 4): by its fifth row the pointer has reached its full width.
    EXPECT_EQ(bar.Canvas().GetPixel(16, 6), 0xFF000000u);
    // Left of the picture the background is untouched, so no shade is drawn there.
    EXPECT_EQ(bar.Canvas().GetPixel(10, 12), kOwnerColour);
}

} // namespace
} // namespace kiln
