/*
 * Runs the rectangle, ellipse and polygon selection commands on a small in-memory page, from the
 * clipping and bounds helpers up to whole edits and their undo. An edit test builds a ShapePage,
 * calls a command through the page's context, then reads back the mask bytes, the selection's
 * state code, its outline edges and the newest undo step. The state reads 0 after a clear, 1 for a
 * plain upright rectangle and 2 for other shapes or mixtures. Tool options such as anti-aliasing,
 * round corners and the fill rule reach the commands through the page's control, so they must be
 * set before the call.
 */
#include "commands/EditSelectShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "commands/CommandPage.h"
#include "commands/EditSelect.h"
#include "engine/CAnts.h"
#include "engine/CMangaSystem.h"
#include "engine/TUndoData.h"
#include "geometry/CShape.h"
#include "support/ImageCompare.h"
#include "toolstate/CMangaControl.h"

namespace kiln {
namespace {

// An 8-bit page that owns its tool state. The context keeps a pointer to the control member, so a
// copied page would still read the options of the page it came from.
struct ShapePage : CommandPage {
    CMangaControl control;
    ShapePage(int32_t width = 300, int32_t height = 200)
        : CommandPage(width, height, TLayerKind::Bits8)
    {
        context.control = &control;
    }
    CMangaSelect& Selection() { return *doc.GetActiveSelection(); }
    CImageTile8& Mask() { return Selection().mask; }
    // Dereferences the newest step without a check, so a test must have recorded one first; tests
    // that expect no step compare the undo count instead.
    const TUndoData& Last() const { return *undo.PeekUndo(); }
    // Takes back one step through the same undo routine the other command tests use, with a
    // display that stays silent.
    void Undo()
    {
        SilentUndoDisplay display;
        ExecuteUndoRedo(0, doc, undo, display);
    }
    // Copies the whole canvas row by row into a vector. Being a copy, it survives later edits and
    // can be compared byte for byte after an undo.
    std::vector<uint8_t> Pixels()
    {
        std::vector<uint8_t> out;
        for (int32_t y = 0; y < doc.height; ++y)
            for (int32_t x = 0; x < doc.width; ++x)
                out.push_back(Mask().GetPixel(x, y));
        return out;
    }
};

// Sets just the vertices and leaves the rest of the shape at its defaults. The polygon command
// empties the shape it is given, so a test that runs it twice builds the points again.
CShape Points(std::initializer_list<CVector2<double>> points)
{
    CShape shape;
    shape.points = points;
    return shape;
}

TEST(ClipBoxToCanvas, NormalisesTruncatesAndClips)
{
    struct Case {
        double x, y, w, h;
        bool kept;
        double cx, cy, cw, ch;
    };
    // Row one drags backwards: 50 - 40 = 10 and 40 - 30 = 10 become the corner, with size 40 x 30.
    // Row two loses the 20 pixels left of and above the canvas, 50 - 20 = 30. Row three truncates
    // position and size separately, so 10.7 and 30.9 give 10 and 30. The last two rows miss the
    // canvas and come back unchanged with a false result.
    const Case cases[] = {
        { 50, 40, -40, -30, true, 10, 10, 40, 30 },
        { -20, -20, 50, 50, true, 0, 0, 30, 30 },
        { 10.7, 20.2, 30.9, 5.5, true, 10, 20, 30, 5 },
        { 290, 195, 40, 20, true, 290, 195, 10, 5 },
        { 310, 20, 10, 10, false, 310, 20, 10, 10 },
        { 20, -30, 10, 25, false, 20, -30, 10, 25 },
    };
    for (const Case& c : cases) {
        // The helper writes its answer back into these four variables, so each row works on copies
        // and the case itself stays intact.
        double x = c.x, y = c.y, w = c.w, h = c.h;
        EXPECT_EQ(ClipBoxToCanvas(300, 200, x, y, w, h), c.kept) << c.x << ", " << c.y;
        EXPECT_EQ(x, c.cx);
        EXPECT_EQ(y, c.cy);
        EXPECT_EQ(w, c.cw);
        EXPECT_EQ(h, c.ch);
    }
}

TEST(PolygonBounds, CoversThePointPixelsWithAMargin)
{
    // Without points there is no box at all, not a margin around (0, 0).
    EXPECT_TRUE(PolygonBounds({}).IsNull());
    // The point falls in pixel (10, 20); one pixel of margin on each side makes 3 x 3 from (9,
    // 19).
    EXPECT_EQ(PolygonBounds({ { 10.9, 20.1 } }), NRECT(9, 19, 3, 3));
    // The pixels run from 10 to 60 across and 20 to 70 down, 51 each way, and the margin of one on
    // both sides makes 53.
    EXPECT_EQ(PolygonBounds({ { 10.5, 40.5 }, { 60.2, 20.7 }, { 30, 70.9 } }), NRECT(9, 19, 53, 53));
}

TEST(EditSelectRect, ADragEitherWayRoundSelectsThePlainRectangle)
{
    ShapePage page;
    // The first four numbers are the box on the page and the last two its size on the screen. They
    // agree while the view is not turned; the turned tests pass different pairs.
    EditSelectRect(page.context, 50, 40, -40, -30, -40, -30, TSelectMode::New);
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(10, 10, 40, 30));
    EXPECT_EQ(page.Mask().GetPixel(10, 10), 255);
    EXPECT_EQ(page.Mask().GetPixel(49, 39), 255);
    EXPECT_EQ(page.Selection().state, 1);
    // One edge per border pixel side: 2 x (40 + 30) = 140.
    EXPECT_EQ(page.Selection().ants.edges.size(), 140u);
    EXPECT_EQ(page.Last().caption, "Select (Rect)");
    // A New selection replaces what was there, which may lie anywhere, so the step covers the
    // whole canvas and not just the box.
    EXPECT_EQ(page.Last().rect, NRECT(0, 0, 300, 200));

    EditSelectRect(page.context, -20, -20, 50, 50, 50, 50, TSelectMode::New);
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(0, 0, 30, 30));
    // The step stores the state from before the edit, here the 1 left by the first rectangle.
    EXPECT_EQ(page.Last().state, 1);
}

TEST(EditSelectRect, AClickClearsInEveryModeAndOnlyWhenSomethingIsSelected)
{
    // A zero-sized box means a click. It clears whatever the mode, so even Add and Subtract end
    // with an empty mask.
    for (const TSelectMode mode : { TSelectMode::New, TSelectMode::Add, TSelectMode::Subtract }) {
        ShapePage page;
        EditSelectRect(page.context, 40, 30, 0, 0, 0, 0, mode);
        // Nothing was selected yet, so the clear has nothing to record.
        EXPECT_EQ(page.undo.GetCount(), 0);
        EditSelectRect(page.context, 20, 30, 100, 50, 100, 50, TSelectMode::New);
        EditSelectRect(page.context, 40, 30, 0, 0, 0, 0, mode);
        EXPECT_EQ(page.Last().caption, "Select (Clear)") << int(mode);
        EXPECT_FALSE(page.Mask().HasAnyTile());
        EXPECT_EQ(page.Selection().state, 0);
        // A box wholly off the canvas counts as a click.
        EditSelectRect(page.context, 20, 30, 100, 50, 100, 50, TSelectMode::New);
        EditSelectRect(page.context, 320, 30, 40, 50, 40, 50, mode);
        EXPECT_EQ(page.Last().caption, "Select (Clear)") << int(mode);
    }
}

TEST(EditSelectRect, AddedBesideAnEllipseUndoesToTheEllipse)
{
    ShapePage page;
    EditSelectEllipse(page.context, 20, 30, 80, 50, 80, 50, TSelectMode::New);
    EXPECT_EQ(page.Last().caption, "Select (Ellipse)");
    EXPECT_EQ(page.Selection().state, 2);
    const std::vector<uint8_t> ellipse = page.Pixels();
    EditSelectRect(page.context, 150, 60, 70, 40, 70, 40, TSelectMode::Add);
    EXPECT_EQ(page.Last().caption, "Select (+Rect)");
    // Add touches nothing outside its own box, so that box is all the step has to keep.
    EXPECT_EQ(page.Last().rect, NRECT(150, 60, 70, 40));
    EXPECT_EQ(page.Selection().state, 2);
    EXPECT_EQ(page.Mask().GetPixel(60, 55), 255);
    EXPECT_EQ(page.Mask().GetPixel(219, 99), 255);
    page.Undo();
    // The comparison takes in the ellipse's soft rim and the whole canvas, so damage outside the
    // recorded box would show as well.
    EXPECT_EQ(page.Pixels(), ellipse);
    EXPECT_EQ(page.Selection().state, 2);
}

TEST(EditSelectEllipse, SubtractedCutsAnAntialiasedHole)
{
    ShapePage page;
    EditSelectRect(page.context, 20, 10, 200, 150, 200, 150, TSelectMode::New);
    EditSelectEllipse(page.context, 60, 40, 100, 60, 100, 60, TSelectMode::Subtract);
    EXPECT_EQ(page.Last().caption, "Select (-Ellipse)");
    // The ellipse's box (60, 40, 100, 60) grown by 2 on each side: 60 - 2 = 58, 40 - 2 = 38, 100 +
    // 4 = 104, 60 + 4 = 64.
    EXPECT_EQ(page.Last().rect, NRECT(58, 38, 104, 64));
    EXPECT_EQ(page.Selection().state, 2);
    EXPECT_EQ(page.Mask().GetPixel(110, 70), 0);
    EXPECT_EQ(page.Mask().GetPixel(30, 20), 255);
    // Inside the ellipse's box but outside its curve: with centre (110, 70) and radii 50 and 30,
    // this corner lies beyond the rim.
    EXPECT_EQ(page.Mask().GetPixel(62, 45), 255);
    // On the rim a pixel keeps the part of it outside the ellipse.
    int partial = 0;
    // Row 70 is the ellipse's middle row and meets its left end near x = 60, so 55 to 69 crosses
    // the rim from outside to inside.
    for (int32_t x = 55; x < 70; ++x) {
        const uint8_t v = page.Mask().GetPixel(x, 70);
        partial += v > 0 && v < 255;
    }
    EXPECT_GE(partial, 1);

    // The New rectangle below wipes the soft hole first, so no grey pixel from the earlier cut can
    // reach the second scan.
    page.control.selectAA = false;
    EditSelectRect(page.context, 20, 10, 200, 150, 200, 150, TSelectMode::New);
    EditSelectEllipse(page.context, 60, 40, 100, 60, 100, 60, TSelectMode::Subtract);
    for (int32_t x = 55; x < 70; ++x) {
        const uint8_t v = page.Mask().GetPixel(x, 70);
        EXPECT_TRUE(v == 0 || v == 255) << x;
    }
}

TEST(EditSelectEllipse, ADragFromAnyCornerCutsTheSameHoleAndUndoesIt)
{
    // The same 100 x 60 box dragged from each of its corners.
    struct Drag {
        double x, y, w, h;
    };
    const Drag drags[] = {
        { 60, 40, 100, 60 },
        { 160, 40, -100, 60 },
        { 60, 100, 100, -60 },
        { 160, 100, -100, -60 },
    };
    std::vector<uint8_t> hole;
    for (const Drag& d : drags) {
        ShapePage page;
        EditSelectRect(page.context, 20, 10, 200, 150, 200, 150, TSelectMode::New);
        const std::vector<uint8_t> rect = page.Pixels();
        EditSelectEllipse(page.context, d.x, d.y, d.w, d.h, d.w, d.h, TSelectMode::Subtract);
        EXPECT_EQ(page.Last().rect, NRECT(58, 38, 104, 64)) << d.w << " " << d.h;
        // The first drag supplies the reference; the other three must match it byte for byte.
        if (hole.empty())
            hole = page.Pixels();
        EXPECT_EQ(page.Pixels(), hole) << d.w << " " << d.h;
        page.Undo();
        EXPECT_EQ(page.Pixels(), rect) << d.w << " " << d.h;
    }
}

TEST(EditSelectRect, InATurnedViewATurnedSquareInsideThe210Square)
{
    ShapePage page(400, 320);
    page.view.Info().SetRotation(std::numbers::pi / 4);
    EditSelectRect(page.context, 100, 90, 100, 100, 100, 100, TSelectMode::Add);
    // Centre (150, 140): the square of side 2 sqrt 2 x 70.71 + 10.
    EXPECT_EQ(page.Last().rect, NRECT(44, 34, 210, 210)) << "truncated toward zero";
    EXPECT_EQ(page.Last().caption, "Select (+Rect)");
    // Turned by 45 degrees, the square's corners point along the axes, 70.7 from the centre, so 65
    // to the right or above is inside. Along the diagonal it reaches just 50, while (45, 45) is
    // about 63.6 away. An upright square would give the opposite answers.
    EXPECT_EQ(page.Mask().GetPixel(150 + 65, 140), 255);
    EXPECT_EQ(page.Mask().GetPixel(150, 140 - 65), 255);
    EXPECT_EQ(page.Mask().GetPixel(150 + 45, 140 + 45), 0);
    EXPECT_EQ(page.Selection().state, 2);

    // Past the canvas only the part on it is kept for undo.
    EditSelectRect(page.context, 300, -60, 100, 100, 100, 100, TSelectMode::Subtract);
    // Around centre (350, -10) the square spans x 245 to 455 and y -115 to 95. The 400 x 320
    // canvas leaves 155 x 95 of it.
    EXPECT_EQ(page.Last().rect, NRECT(245, 0, 155, 95));

    EditSelectRect(page.context, 100, 90, 100, 100, 100, 100, TSelectMode::New);
    EXPECT_EQ(page.Selection().state, 2) << "not a plain rectangle";
}

// In a view turned a quarter, a 120 x 40 ellipse dragged on screen lies
// 40 wide and 120 tall on the page; a click with either shape clears, and a
// box that is not a number records nothing.
TEST(EditSelectEllipse, InATurnedViewTheScreenShapeTurnsAndClicksClear)
{
    ShapePage page(400, 320);
    page.view.Info().SetRotation(std::numbers::pi / 2);
    // The page box gives the centre, (150, 140), while the screen size 120 x 40 gives the shape.
    EditSelectEllipse(page.context, 100, 90, 100, 100, 120, 40, TSelectMode::New);
    EXPECT_EQ(page.Last().caption, "Select (Ellipse)");
    // The long radius of 60 now runs down the page, so 50 above and below is inside and 65 is
    // outside; across, the radius is just 20.
    EXPECT_EQ(page.Mask().GetPixel(150, 140 + 50), 255);
    EXPECT_EQ(page.Mask().GetPixel(150, 140 - 50), 255);
    EXPECT_EQ(page.Mask().GetPixel(150 + 50, 140), 0);
    EXPECT_EQ(page.Mask().GetPixel(150, 140 + 65), 0);

    // Neither call may add a step or touch the mask, although the first one uses New, which would
    // otherwise replace the selection.
    const int32_t steps = page.undo.GetCount();
    EditSelectEllipse(page.context, std::nan(""), 90, 100, 100, 120, 40, TSelectMode::New);
    EditSelectRect(page.context, 100, 90, 100, std::numeric_limits<double>::infinity(), 100, 100, TSelectMode::Add);
    EXPECT_EQ(page.undo.GetCount(), steps);
    EXPECT_EQ(page.Mask().GetPixel(150, 140 + 50), 255);

    for (const bool ellipse : { false, true }) {
        EditSelectEllipse(page.context, 100, 90, 100, 100, 120, 40, TSelectMode::New);
        if (ellipse)
            EditSelectEllipse(page.context, 40, 30, 0, 0, 0, 0, TSelectMode::Add);
        else
            EditSelectRect(page.context, 40, 30, 0, 0, 0, 0, TSelectMode::Add);
        EXPECT_EQ(page.Last().caption, "Select (Clear)") << ellipse;
        EXPECT_FALSE(page.Mask().HasAnyTile()) << ellipse;
    }
}

TEST(EditSelectRect, RoundCornersAreSoftAndNotARectangle)
{
    ShapePage page;
    page.control.selectRound = true;
    EditSelectRect(page.context, 20, 30, 100, 60, 100, 60, TSelectMode::New);
    EXPECT_EQ(page.Selection().state, 2);
    // The corner pixel is cut away, which is why the state is 2 although the box is upright.
    EXPECT_EQ(page.Mask().GetPixel(20, 30), 0);
    EXPECT_EQ(page.Mask().GetPixel(70, 60), 255);
}

// Steps 4 pi / 5, or 144 degrees, from vertex to vertex, so the outline skips a neighbour each
// time and crosses itself. The first vertex points up at (150, 20), and the path winds twice round
// the centre (150, 100).
CShape Pentagram()
{
    CShape star;
    for (int k = 0; k < 5; ++k) {
        const double a = -std::numbers::pi / 2 + k * 4 * std::numbers::pi / 5;
        star.points.push_back({ 150 + 80 * std::cos(a), 100 + 80 * std::sin(a) });
    }
    return star;
}

TEST(EditSelectPolygon, PentagramCentreFollowsTheFillRule)
{
    for (const bool oddEven : { false, true }) {
        ShapePage page;
        page.control.selectOddEven = oddEven;
        CShape star = Pentagram();
        EditSelectPolygon(page.context, star, TSelectMode::New);
        // A finished polygon leaves the caller's shape empty, ready for the next one.
        EXPECT_TRUE(star.points.empty());
        // The centre is wound twice: filled when any winding counts, a hole under the odd-even
        // rule because 2 is even. The tip tested next is wound once and filled under both.
        EXPECT_EQ(page.Mask().GetPixel(150, 100), oddEven ? 0 : 255);
        EXPECT_EQ(page.Mask().GetPixel(150, 30), 255) << "a point of the star";
        EXPECT_EQ(page.Last().caption, "Select (Polygon)");
        EXPECT_EQ(page.Selection().state, 2);
    }
}

// A polygon far taller than wide, added to a selection: its foot is in the
// selection's snapshot (what the next edit's undo goes back to) and in its
// reduced levels (what a zoomed-out view tints) as much as its head.
TEST(EditSelectPolygon, ATallPolygonReachesTheSnapshotAndLevelsDownToItsFoot)
{
    ShapePage page;
    CShape tall = Points({ { 40.5, 12.5 }, { 71.5, 12.5 }, { 71.5, 191.5 }, { 40.5, 191.5 } });
    EditSelectPolygon(page.context, tall, TSelectMode::Add);
    ASSERT_EQ(page.Mask().GetPixel(55, 185), 255);
    EXPECT_TRUE(test::SamePixels(page.doc.selectionSnapshot, page.Mask()));
    const auto* half = std::as_const(page.Selection().mipmap).Level(1);
    ASSERT_NE(half, nullptr);
    // Level 1 is half size, so (27, 92) stands for the area around (55, 185) near the foot, and
    // (27, 8) for the area around (55, 17) just under the top edge at 12.5.
    EXPECT_EQ(half->GetPixel(27, 92), 255) << "the foot, halved";
    EXPECT_EQ(half->GetPixel(27, 8), 255) << "the head, halved";
}

TEST(EditSelectPolygon, TwoPointsEmptyANewSelectionAndStillRecord)
{
    ShapePage page;
    EditSelectRect(page.context, 20, 30, 100, 50, 100, 50, TSelectMode::New);
    CShape line = Points({ { 10, 10 }, { 90, 70 } });
    // Two points enclose no area, so Add leaves the rectangle as it was and yet records a step.
    EditSelectPolygon(page.context, line, TSelectMode::Add);
    EXPECT_EQ(page.Last().caption, "Select (+Polygon)");
    EXPECT_EQ(page.Mask().GetUsedRect(), NRECT(20, 30, 100, 50));
    line = Points({ { 10, 10 }, { 90, 70 } });
    EditSelectPolygon(page.context, line, TSelectMode::New);
    EXPECT_EQ(page.Last().caption, "Select (Polygon)");
    // The rectangle, the added line and the line as a new selection make three steps.
    EXPECT_EQ(page.undo.GetCount(), 3);
    EXPECT_FALSE(page.Mask().HasAnyTile());
    EXPECT_TRUE(line.points.empty());
}

TEST(EditSelectPolygon, BusyKeepsThePoints)
{
    ShapePage page;
    CShape star = Pentagram();
    page.system.busy = true;
    // The busy check comes before the shape is consumed, so the drawn points are still there for
    // another try.
    EditSelectPolygon(page.context, star, TSelectMode::New);
    page.system.busy = false;
    EXPECT_EQ(star.points.size(), 5u);
    EXPECT_EQ(page.undo.GetCount(), 0);
}

// A smooth curve through the points bulges past them; the undo step must
// cover the bulge.
TEST(EditSelectPolygon, RoundCornersUndoTheBulgeOutsideThePoints)
{
    ShapePage page;
    EditSelectEllipse(page.context, 30, 20, 250, 170, 250, 170, TSelectMode::New);
    // A faint lone pixel outside both ellipse and triangle. The final comparison would catch an
    // undo that lost or altered it.
    page.Mask().SetPixel(5, 5, 90);
    const std::vector<uint8_t> before = page.Pixels();
    page.control.selectRound = true;
    CShape triangle = Points({ { 40, 150 }, { 150, 20 }, { 260, 150 } });
    // Taken before the call because the command empties the shape.
    const NRECT points = PolygonBounds(triangle.points);
    EditSelectPolygon(page.context, triangle, TSelectMode::Subtract);
    EXPECT_EQ(page.Last().caption, "Select (-Polygon)");
    const NRECT recorded = page.Last().rect;
    // Ending above the canvas bottom shows the step follows the curve instead of simply taking the
    // full height. The plain bounds end at 19 + 133 = 152.
    EXPECT_LT(recorded.y + recorded.height, 200);
    EXPECT_GT(recorded.y + recorded.height, points.y + points.height) << "the curve reaches below the points";
    page.Undo();
    EXPECT_EQ(page.Pixels(), before);
}

} // namespace
} // namespace kiln
