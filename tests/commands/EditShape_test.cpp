/*
 * Drives the shape commands (rectangle, ellipse, rectangular frame, polygon, line, frame) against
 * a small in-memory page and checks pixels, undo steps, captions and vector objects. A test builds
 * a page for an 8-bit or vector layer, sets the fill options on its control, calls a command
 * through the page's context, then reads the layer back. On the 8-bit layer the commands paint ink
 * under a "Fill" caption; on the vector layer they append one object under an "Add" caption.
 * Options must be set before the call, and point lists are handed over by reference because the
 * commands empty them.
 */
#include "commands/EditShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "commands/CommandPage.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorObjectOps.h"
#include "engine/TUndoData.h"
#include "toolstate/CMangaControl.h"
#include "view/CMangaViewInfo.h"

namespace kiln {
namespace {

using Points = std::vector<CVector2<double>>;

constexpr uint32_t kBlack = 0xff000000; // ink 255 on 8-bit layers
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A command page with the tool state the shape commands read their fill
// settings from.
struct ShapePage : CommandPage {
    // The context holds a pointer to this member, so it has to live as long as the context does.
    // Keeping it inside the page ties the two together, and tests pass pages by pointer rather
    // than by copy.
    CMangaControl control;

    explicit ShapePage(TLayerKind kind, int32_t width = 300, int32_t height = 200)
        : CommandPage(width, height, kind)
    {
        context.control = &control;
    }
    // Gives the stored ink, where 0 is an untouched pixel and 255 is full black.
    uint8_t At(int32_t x, int32_t y) { return Layer().pixels8.GetPixel(x, y); }
    // Reads the canvas row by row into one flat list, so two pages of the same size can be
    // compared with a single equality check.
    std::vector<uint8_t> Picture()
    {
        std::vector<uint8_t> pixels;
        for (int32_t y = 0; y < doc.height; ++y)
            for (int32_t x = 0; x < doc.width; ++x)
                pixels.push_back(At(x, y));
        return pixels;
    }
    // An empty undo stack yields "(none)", so a command that recorded nothing fails the caption
    // comparison instead of dereferencing a null step.
    std::string LastCaption()
    {
        const TUndoData* step = undo.PeekUndo();
        return step ? step->caption : std::string("(none)");
    }
    // Takes degrees and hands the view radians. Call it before the command under test, since the
    // raster shapes take the angle from the view when they are painted.
    void Turn(double degrees) { view.Info().SetRotation(degrees * std::numbers::pi / 180.0); }
};

// The page's settings busy for as long as the flag lives.
struct BusyFlag {
    explicit BusyFlag(CMangaSystem& settings)
        : system(settings)
    {
        system.busy = true;
    }
    // Sets the flag to false whatever it was before, so two of these on the same settings must not
    // overlap: the inner one would end the busy state early.
    ~BusyFlag() { system.busy = false; }
    CMangaSystem& system;
};

// A five-pointed star drawn in one stroke: every second vertex of a
// pentagon about (150, 100).
Points Pentagram()
{
    Points star;
    // Steps of 144 degrees are two fifths of a turn, so the five edges go round the centre twice
    // (5 x 144 = 720). That double winding is what separates the two fill rules. The first vertex,
    // at -90 degrees, lies at (150, 20).
    for (int k = 0; k < 5; ++k) {
        const double a = (-90.0 + 144.0 * k) * std::numbers::pi / 180.0;
        star.push_back({ 150.0 + 80.0 * std::cos(a), 100.0 + 80.0 * std::sin(a) });
    }
    return star;
}

TEST(EditShape, RasterCommandsPaintTheirShapeAndRecordTheirCaption)
{
    struct Case {
        const char* caption;
        std::function<void(TEditContext&)> run;
        CVector2<int32_t> inside, outside;
    };
    // The sample points sit near the edges where that tells something. The rectangle covers
    // columns 30 to 129, so 129 is painted and 130 is not. For the ellipse, (32, 42) is inside the
    // box but outside the curve: with radii 50 and 25 about (80, 65), its centre gives 0.90 +
    // 0.81, which is more than 1.
    const Case cases[] = {
        { "Fill (Rect)", [](TEditContext& e) { EditShapeRect(e, 30, 40, 100, 50, 100, 50, kBlack, 255); }, { 129, 89 },
            { 130, 89 } },
        { "Fill (Ellipse)", [](TEditContext& e) { EditShapeEllipse(e, 30, 40, 100, 50, 100, 50, kBlack, 255); },
            { 80, 65 }, { 32, 42 } },
        { "Fill (RectFrame)", [](TEditContext& e) { EditShapeRectFrame(e, 30, 40, 100, 50, 100, 50, kBlack, 255); },
            { 35, 65 }, { 80, 65 } },
        { "Fill (Polygon)",
            [](TEditContext& e) {
                Points p { { 30, 40 }, { 130, 40 }, { 80, 90 } };
                EditShapePolygon(e, p, kBlack, 255);
            },
            { 80, 60 }, { 40, 80 } },
        { "Fill (Line)",
            [](TEditContext& e) {
                // The line runs along y = 40, so the two samples in column 80 bracket half the
                // default line width: row 43 is within the stroke and row 47 is beyond it.
                Points p { { 30, 40 }, { 130, 40 } };
                EditShapeLine(e, p, kBlack, 255);
            },
            { 80, 43 }, { 80, 47 } },
        { "Fill (Frame)",
            [](TEditContext& e) {
                Points p { { 30, 40 }, { 130, 40 }, { 130, 90 }, { 30, 90 } };
                EditShapeFrame(e, p, kBlack, 255);
            },
            { 125, 65 }, { 80, 65 } },
    };
    for (const Case& c : cases) {
        // A fresh page for each case keeps the undo count at exactly 1 and stops ink from an
        // earlier shape satisfying a later check.
        ShapePage page(TLayerKind::Bits8);
        c.run(page.context);
        EXPECT_EQ(page.LastCaption(), c.caption);
        EXPECT_EQ(page.undo.GetCount(), 1) << c.caption;
        EXPECT_EQ(page.At(c.inside.x, c.inside.y), 255) << c.caption;
        EXPECT_EQ(page.At(c.outside.x, c.outside.y), 0) << c.caption;
        EXPECT_TRUE(page.doc.modified) << c.caption;
    }
}

TEST(EditShape, SliverWithoutAntialiasingFillsAPixelInEveryRow)
{
    ShapePage page(TLayerKind::Bits8);
    // The sliver is 0.3 pixels wide at the top and narrows to a point, so most rows hold no pixel
    // centre inside it. A fill that tested centres alone would leave gaps.
    Points sliver { { 40.2, 10.0 }, { 40.5, 10.0 }, { 90.4, 150.0 } };
    EditShapePolygon(page.context, sliver, kBlack, 255);
    for (int32_t y = 11; y < 150; ++y) {
        int covered = 0;
        for (int32_t x = 0; x < 300; ++x)
            covered += page.At(x, y) != 0;
        EXPECT_GE(covered, 1) << "row " << y;
        // Two is the most a row can touch. The edges move about 0.36 pixels a row, so with the
        // width of 0.3 the sliver spans under 0.7 pixels there. Between y = 11 and 12 it reaches
        // from about 40.56 to 41.21, which is columns 40 and 41.
        EXPECT_LE(covered, 2) << "row " << y;
    }
}

TEST(EditShape, SquareOnThePixelGridIsFullInsideAndEmptyOutsideInEitherMode)
{
    for (bool aa : { false, true }) {
        ShapePage page(TLayerKind::Bits8);
        page.control.fillAA = aa;
        // The corners lie on pixel boundaries, so coverage is exactly none or full and
        // antialiasing has nothing to soften. The far edges are exclusive: columns and rows 10 to
        // 19 are filled and 20 stays empty.
        Points square { { 10, 10 }, { 20, 10 }, { 20, 20 }, { 10, 20 } };
        EditShapePolygon(page.context, square, kBlack, 255);
        for (int32_t y = 0; y < 30; ++y)
            for (int32_t x = 0; x < 30; ++x) {
                const bool inside = x >= 10 && x < 20 && y >= 10 && y < 20;
                ASSERT_EQ(page.At(x, y), inside ? 255 : 0) << "aa " << aa << " at " << x << ", " << y;
            }
    }
}

TEST(EditShape, BoxDraggedRightToLeftOrUpwardsPaintsTheSameAsTheOtherWay)
{
    using BoxCommand = void (*)(TEditContext&, double, double, double, double, double, double, uint32_t, uint8_t);
    struct Case {
        const char* name;
        BoxCommand run;
        bool aa, round;
    };
    const Case cases[] = {
        { "plain rect", EditShapeRect, false, false },
        { "rounded rect aa", EditShapeRect, true, true },
        { "ellipse", EditShapeEllipse, false, false },
        { "ellipse aa", EditShapeEllipse, true, false },
        // The frame keeps the box but reads the reversed corner order.
        { "rect frame", EditShapeRectFrame, true, false },
    };
    for (const Case& c : cases) {
        ShapePage forward(TLayerKind::Bits8), backward(TLayerKind::Bits8);
        for (ShapePage* page : { &forward, &backward }) {
            page->control.fillAA = c.aa;
            page->control.fillRound = c.round;
            page->control.fillRoundRate = 0.6;
        }
        // Both calls describe one box: 160.8 - 140.5 = 20.3 and 120.85 - 90.25 = 30.6. The sign of
        // the drag is carried by the third and fourth arguments, while the last two, the shape's
        // own size, stay positive.
        c.run(forward.context, 20.3, 30.6, 140.5, 90.25, 140.5, 90.25, kBlack, 255);
        c.run(backward.context, 160.8, 120.85, -140.5, -90.25, 140.5, 90.25, kBlack, 255);
        EXPECT_EQ(forward.Picture(), backward.Picture()) << c.name;
        // Two blank pictures would also be equal, so this confirms that something was painted. The
        // pixel lies just under the top edge at 30.6, near the middle of the box, where the
        // rectangles, the ellipse and the frame's band all have ink.
        EXPECT_EQ(forward.At(90, 32), 255) << c.name;
    }
    // The plain rectangle is cut to whole pixels: trunc(x), trunc(w).
    ShapePage page(TLayerKind::Bits8);
    // The box starts at 60.9 - 40.5 = 20.4 across and at 30.6 down. Cut to whole numbers it is 40
    // wide from 20 and 20 high from 30, so it covers columns 20 to 59 and rows 30 to 49.
    EditShapeRect(page.context, 60.9, 30.6, -40.5, 20.7, 40.5, 20.7, kBlack, 255);
    EXPECT_EQ(page.At(20, 30), 255);
    EXPECT_EQ(page.At(59, 49), 255);
    EXPECT_EQ(page.At(19, 30), 0);
    EXPECT_EQ(page.At(60, 30), 0);
    EXPECT_EQ(page.At(20, 50), 0);
}

TEST(EditShape, TurnedViewPaintsTheShapesOwnSizeTurnedAboutTheBoxCentre)
{
    // The centre is kept apart from the size because the turn is about the centre; the box passed
    // to the commands is the unturned one, with its corner at the centre minus half the size.
    const double sw = 120, sh = 40, cx = 150.5, cy = 100.25;
    const double a = 30.0 * std::numbers::pi / 180.0;
    for (bool round : { false, true }) {
        ShapePage page(TLayerKind::Bits8);
        page.Turn(30);
        page.control.fillRound = round;
        page.control.fillRoundRate = 0.2;
        EditShapeRect(page.context, cx - sw / 2, cy - sh / 2, sw, sh, sw, sh, kBlack, 255);
        int inside = 0, outside = 0;
        for (int32_t y = 0; y < 200; ++y)
            for (int32_t x = 0; x < 300; ++x) {
                // The pixel centre in the shape's own axes.
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                // Rotates the offset back by the view's angle, so u runs along the long side and v
                // along the short one, and the turned shape can be tested as an upright box.
                const double u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
                // Clear of the rounded corners too.
                if (std::abs(u) < sw / 2 - 5 && std::abs(v) < sh / 2 - 1) {
                    ASSERT_EQ(page.At(x, y), 255) << x << ", " << y;
                    ++inside;
                } else if (std::abs(u) > sw / 2 + 1 || std::abs(v) > sh / 2 + 1) {
                    // Pixels within one unit of the outline satisfy neither branch and are left
                    // unchecked, because their value depends on how the edge is sampled.
                    ASSERT_EQ(page.At(x, y), 0) << x << ", " << y;
                    ++outside;
                }
            }
        // These floors keep the loops from passing on too few pixels. The inner zone is about 110
        // x 38 = 4180 pixels, and the outer zone is 60000 less about 122 x 42, or some 54900.
        EXPECT_GT(inside, 3000);
        EXPECT_GT(outside, 50000);
    }
    // The ellipse too: its far ends lie along the turned axis.
    ShapePage page(TLayerKind::Bits8);
    page.Turn(30);
    EditShapeEllipse(page.context, cx - sw / 2, cy - sh / 2, sw, sh, sw, sh, kBlack, 255);
    EXPECT_EQ(page.At(int32_t(cx + 55 * std::cos(a)), int32_t(cy + 55 * std::sin(a))), 255);
    // This point would be inside an unturned ellipse, whose half length is 60. In the turned axes
    // it is at about u = 47.6, v = -27.5, beyond the half height of 20, so it is empty only if the
    // turn was applied.
    EXPECT_EQ(page.At(int32_t(cx + 55), int32_t(cy)), 0);

    // The frame: its ring runs near the far end of the long side and near
    // the short side's edge, with the middle left empty.
    ShapePage frame(TLayerKind::Bits8);
    frame.Turn(30);
    frame.control.lineWidth = 6;
    EditShapeRectFrame(frame.context, cx - sw / 2, cy - sh / 2, sw, sh, sw, sh, kBlack, 255);
    // The inverse of the mapping used for the rectangle: it takes a point in the frame's own axes,
    // turns it by the angle and reads the pixel it falls in.
    const auto at = [&](double u, double v) {
        return frame.At(
            int32_t(cx + u * std::cos(a) - v * std::sin(a)), int32_t(cy + u * std::sin(a) + v * std::cos(a)));
    };
    EXPECT_EQ(at(58, 0), 255) << "the end of the long side";
    EXPECT_EQ(at(0, 18), 255) << "the edge of the short side";
    EXPECT_EQ(at(0, 0), 0);
    // With a half height of 20 and a band of 6, the hole reaches out to v = 14, so (30, 8) is
    // still well inside it.
    EXPECT_EQ(at(30, 8), 0);
}

TEST(EditShape, UnturnedPlainRectangleStaysHardWithAntialiasingButARoundedOneIsSoft)
{
    auto partialPixels = [](bool round) {
        ShapePage page(TLayerKind::Bits8);
        page.control.fillAA = true;
        page.control.fillRound = round;
        page.control.fillRoundRate = 0.5;
        // The left edge at 20.5 and the top at 30.25 cut through pixels, so antialiasing the plain
        // box would leave partial values along them. A count of zero shows that the box was cut to
        // whole pixels instead.
        EditShapeRect(page.context, 20.5, 30.25, 100.5, 60.75, 100.5, 60.75, kBlack, 255);
        int partial = 0;
        for (uint8_t v : page.Picture())
            partial += v != 0 && v != 255;
        return partial;
    };
    EXPECT_EQ(partialPixels(false), 0);
    EXPECT_GT(partialPixels(true), 100);
}

TEST(EditShape, SelfCrossingPolygonsUnderBothRules)
{
    for (bool oddEven : { false, true }) {
        // A bow-tie: two triangles meeting at (70, 50) under either rule.
        ShapePage bowTie(TLayerKind::Bits8);
        bowTie.control.fillOddEven = oddEven;
        // The two halves are wound in opposite directions but once each, so both rules fill them.
        // The last two samples lie directly above and below the crossing, in the open wedges.
        Points tie { { 20, 20 }, { 120, 80 }, { 120, 20 }, { 20, 80 } };
        EditShapePolygon(bowTie.context, tie, kBlack, 255);
        EXPECT_EQ(bowTie.At(30, 50), 255) << "odd-even " << oddEven;
        EXPECT_EQ(bowTie.At(110, 50), 255) << "odd-even " << oddEven;
        EXPECT_EQ(bowTie.At(70, 30), 0) << "odd-even " << oddEven;
        EXPECT_EQ(bowTie.At(70, 72), 0) << "odd-even " << oddEven;

        // A pentagram: hollow in the middle only under the odd-even rule.
        ShapePage star(TLayerKind::Bits8);
        star.control.fillOddEven = oddEven;
        Points points = Pentagram();
        EditShapePolygon(star.context, points, kBlack, 255);
        // The centre is wound twice: an even count is empty under the odd-even rule, while the
        // other rule fills whatever has a non-zero count. The tip sampled next is wound once and
        // is filled either way.
        EXPECT_EQ(star.At(150, 100), oddEven ? 0 : 255) << "odd-even " << oddEven;
        EXPECT_EQ(star.At(150, 30), 255) << "odd-even " << oddEven;
    }
}

TEST(EditShape, ClosingClickOnTheFirstPointChangesNothing)
{
    using PointCommand = void (*)(TEditContext&, Points&, uint32_t, uint8_t);
    struct Case {
        const char* name;
        PointCommand run;
        bool round;
    };
    // A repeated point would bend the smooth curve and fold the frame's
    // join; dropped, it leaves the shape as drawn without it.
    const Case cases[] = {
        { "polygon", EditShapePolygon, false },
        { "rounded polygon", EditShapePolygon, true },
        { "frame", EditShapeFrame, false },
    };
    for (const Case& c : cases) {
        ShapePage open(TLayerKind::Bits8), closed(TLayerKind::Bits8);
        for (ShapePage* page : { &open, &closed }) {
            page->control.fillRound = c.round;
            page->control.fillRoundRate = 0.7;
            page->control.lineWidth = 12;
        }
        Points shape { { 40, 30 }, { 200, 50 }, { 170, 160 }, { 60, 140 } };
        // Copied before either command runs, since the first call empties the list it is given.
        Points clicked = shape;
        clicked.push_back(shape.front());
        c.run(open.context, shape, kBlack, 255);
        c.run(closed.context, clicked, kBlack, 255);
        EXPECT_EQ(open.Picture(), closed.Picture()) << c.name;
        EXPECT_EQ(closed.undo.GetCount(), 1) << c.name;
        EXPECT_TRUE(clicked.empty()) << c.name;
    }

    // Three points whose last repeats the first leave two: nothing to fill
    // and nothing recorded, the list emptied all the same.
    ShapePage page(TLayerKind::Bits8);
    // The count that matters is the one after the repeated point is dropped. Three entries would
    // pass the polygon's minimum, but two distinct points do not.
    Points twoAfterAll { { 40, 30 }, { 200, 50 }, { 40, 30 } };
    EditShapePolygon(page.context, twoAfterAll, kBlack, 255);
    EXPECT_EQ(ContentCount(page.Layer()), 0);
    EXPECT_EQ(page.undo.GetCount(), 0);
    EXPECT_TRUE(twoAfterAll.empty());
}

TEST(EditShape, FramesAreRingsWithAnEmptyHole)
{
    ShapePage page(TLayerKind::Bits8);
    page.control.lineWidth = 10;
    Points frame { { 20, 30 }, { 220, 30 }, { 220, 170 }, { 20, 170 } };
    EditShapeFrame(page.context, frame, kBlack, 255);
    // The band runs inside the outline.
    EXPECT_EQ(page.At(24, 100), 255);
    EXPECT_EQ(page.At(215, 100), 255);
    EXPECT_EQ(page.At(120, 35), 255);
    EXPECT_EQ(page.At(120, 41), 0);
    EXPECT_EQ(page.At(120, 100), 0);
    EXPECT_EQ(page.At(18, 100), 0);

    // The rectangular frame over the same box paints the same ring.
    ShapePage rect(TLayerKind::Bits8);
    rect.control.lineWidth = 10;
    EditShapeRectFrame(rect.context, 20, 30, 200, 140, 200, 140, kBlack, 255);
    EXPECT_EQ(rect.Picture(), page.Picture());
}

TEST(EditShape, PartialOpacityOnAnEightBitLayerGivesThatShareOfTheInk)
{
    // Ink 255 - 0x40 = 191; 191 x 128 / 255.
    ShapePage page(TLayerKind::Bits8);
    EditShapeRect(page.context, 30, 40, 60, 20, 60, 20, 0xff404040, 128);
    // The integer division drops the fraction: 191 x 128 = 24448, and over 255 that gives 95.
    EXPECT_EQ(page.At(31, 41), 191 * 128 / 255);
    EXPECT_EQ(page.At(89, 59), 191 * 128 / 255);
    EXPECT_EQ(page.At(90, 59), 0);
}

TEST(EditShape, LineJoinsAreNoDarkerThanItsSegments)
{
    for (bool aa : { false, true }) {
        ShapePage page(TLayerKind::Bits8);
        page.control.lineWidth = 10;
        page.control.fillAA = aa;
        // A sharp turn, whose outline folds over itself at the join.
        Points line { { 30, 30 }, { 200, 60 }, { 40, 90 } };
        EditShapeLine(page.context, line, kBlack, 128);
        // At x = 100 the first segment's centre line is at y = 42.35, so this samples the middle
        // of the stroke, far from the join. Full ink at opacity 128 is exactly 128, and painting
        // the segments one after the other would push the join above that.
        const uint8_t segment = page.At(100, 42);
        EXPECT_EQ(segment, 128);
        int covered = 0;
        for (uint8_t v : page.Picture()) {
            ASSERT_LE(v, segment) << "aa " << aa;
            covered += v != 0;
        }
        // The two segments are about 173 and 163 long, so a stroke of width 10 covers roughly 3300
        // pixels less the overlap at the turn. The floor rules out a line that is mostly missing.
        EXPECT_GT(covered, 2500);
        EXPECT_TRUE(line.empty());
    }
    // Where the outline overlaps itself (a line crossing itself at
    // (115, 65)) the overlap is filled once, not left as a hole.
    ShapePage page(TLayerKind::Bits8);
    page.control.lineWidth = 10;
    Points crossing { { 30, 30 }, { 200, 100 }, { 200, 30 }, { 30, 100 } };
    EditShapeLine(page.context, crossing, kBlack, 128);
    EXPECT_EQ(page.At(115, 65), 128);
    // Ten pixels above the crossing is clear of both strokes, whose half width is 5, so the
    // overlap was not simply flooded together with its surroundings.
    EXPECT_EQ(page.At(115, 55), 0);
}

TEST(EditShape, PointListsAreKeptOnlyWhileTheEngineIsBusy)
{
    using PointCommand = void (*)(TEditContext&, Points&, uint32_t, uint8_t);
    for (PointCommand run : { EditShapePolygon, EditShapeLine, EditShapeFrame }) {
        ShapePage page(TLayerKind::Bits8);
        Points points { { 40, 30 }, { 200, 50 }, { 170, 160 } };
        {
            // The flag has to be cleared before the next call, hence the inner block. The same
            // three points are then used again to show that a locked layer, unlike a busy engine,
            // does empty the list.
            BusyFlag busy(page.system);
            run(page.context, points, kBlack, 255);
        }
        EXPECT_EQ(points.size(), 3u);

        page.Layer().prop.locked = true;
        run(page.context, points, kBlack, 255);
        EXPECT_TRUE(points.empty());

        // Unlocked again so that the single point is turned down for being too few and not because
        // of the lock.
        page.Layer().prop.locked = false;
        Points one { { 40, 30 } };
        run(page.context, one, kBlack, 255);
        EXPECT_TRUE(one.empty());
        EXPECT_EQ(ContentCount(page.Layer()), 0);
        EXPECT_EQ(page.undo.GetCount(), 0);
        EXPECT_FALSE(page.doc.modified);
    }
    // The line needs two points, the polygon and the frame three.
    ShapePage page(TLayerKind::Bits8);
    Points two { { 40, 30 }, { 200, 50 } };
    EditShapeLine(page.context, two, kBlack, 255);
    EXPECT_EQ(page.undo.GetCount(), 1);
    Points twoMore { { 40, 30 }, { 200, 50 } };
    EditShapeFrame(page.context, twoMore, kBlack, 255);
    EXPECT_EQ(page.undo.GetCount(), 1);
    EXPECT_TRUE(twoMore.empty());
}

TEST(EditShape, NonFiniteBoxOrPointPaintsAndAddsNothing)
{
    for (TLayerKind kind : { TLayerKind::Bits8, TLayerKind::Vector }) {
        for (double bad : { kNaN, kInf, -kInf }) {
            ShapePage page(kind);
            // The bad value moves through the position, the dragged size, the shape's own size and
            // either coordinate of a point. The calls share one page, so a single command letting
            // it through spoils the checks below.
            EditShapeRect(page.context, bad, 40, 100, 50, 100, 50, kBlack, 255);
            EditShapeEllipse(page.context, 30, 40, 100, bad, 100, 50, kBlack, 255);
            EditShapeRectFrame(page.context, 30, 40, 100, 50, bad, 50, kBlack, 255);
            EditShapeRect(page.context, 30, 40, 100, 50, 100, bad, kBlack, 255);
            Points polygon { { 40, 30 }, { 200, bad }, { 170, 160 } };
            EditShapePolygon(page.context, polygon, kBlack, 255);
            Points line { { bad, 30 }, { 200, 50 } };
            EditShapeLine(page.context, line, kBlack, 255);
            Points frame { { 40, 30 }, { 200, 50 }, { 170, bad } };
            EditShapeFrame(page.context, frame, kBlack, 255);
            const std::string what = "kind " + std::to_string(int(kind)) + " value " + std::to_string(bad);
            EXPECT_EQ(ContentCount(page.Layer()), 0) << what;
            EXPECT_EQ(page.undo.GetCount(), 0) << what;
            EXPECT_EQ(page.Layer().vectorCount, 0) << what;
            EXPECT_FALSE(page.doc.modified) << what;
            EXPECT_TRUE(polygon.empty() && line.empty() && frame.empty()) << what;
        }
    }
}

TEST(EditShape, ShapesBeyondTheCanvasStayInsideIt)
{
    ShapePage page(TLayerKind::Bits8, 130, 90);
    page.control.fillAA = true;
    // The box covers the whole canvas, but its height of 3e9 and its lower edge at 2.3e9 do not
    // fit a 32-bit integer. It has to be limited to the canvas before it is converted to pixel
    // numbers.
    EditShapeRect(page.context, -5e8, -7e8, 2e9, 3e9, 2e9, 3e9, kBlack, 255);
    EXPECT_EQ(page.At(0, 0), 255);
    EXPECT_EQ(page.At(129, 89), 255);
    EXPECT_EQ(page.Layer().pixels8.Width(), 130);

    ShapePage off(TLayerKind::Bits8, 130, 90);
    EditShapeEllipse(off.context, 200, 20, 50, 40, 50, 40, kBlack, 255);
    EXPECT_EQ(ContentCount(off.Layer()), 0);
    // A shape that falls wholly outside the canvas changes no pixel and so leaves no undo step
    // either.
    EXPECT_EQ(off.undo.GetCount(), 0);
}

// Counts the icon redraws the commands ask for.
class IconCounter : public IVectorObjectOps {
public:
    void Scale(CMangaVector&, double, double, bool) override { }
    void Move(CMangaVector&, double, double) override { }
    void ResetIcon(CMangaVector&) override { }
    // The one operation with an effect. The others are empty because the interface requires them,
    // and the vector test reads the count to check that adding an object refreshes its icon once.
    void UpdateIcon(CMangaVector&) override { ++icons; }
    std::string FontName(const CMangaVector&) override { return {}; }
    int icons = 0;
};

std::string Num(double v)
{
    std::string s = std::to_string(v);
    // Strips the zeros of the fixed six decimals, then a bare point: 0.400000 becomes 0.4 and
    // 20.000000 becomes 20. The point stops the stripping, so the zeros of 100 survive. The
    // leading space lets callers join numbers directly.
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return " " + s;
}

// What the maker made of the object: its kind and geometry.
std::string Made(const CMangaVector& object)
{
    const auto box
        = [&] { return Num(object.rect.x) + Num(object.rect.y) + Num(object.rect.width) + Num(object.rect.height); };
    const auto list = [&] {
        std::string s = " [";
        for (const CVector2<double>& p : object.points)
            s += Num(p.x) + Num(p.y);
        return s + " ]";
    };
    const auto corners
        = [&] { return std::string(object.prop.round ? " round" : " sharp") + Num(object.prop.roundRate); };
    // Each kind prints the fields its maker is expected to fill, so one string comparison covers
    // both kind and geometry. A kind not listed prints its number, which cannot match an expected
    // text.
    switch (object.prop.kind) {
    case TMangaVectorKind::Rect:
        return "rect" + box();
    case TMangaVectorKind::Ellipse:
        return "ellipse" + box();
    case TMangaVectorKind::FRect:
        return "frect" + box() + Num(object.prop.lineWidth);
    case TMangaVectorKind::Poly:
        return "polygon" + list() + corners();
    case TMangaVectorKind::Line:
        return "line" + list() + corners() + Num(object.prop.lineWidth);
    case TMangaVectorKind::Frame:
        return "frame" + list() + Num(object.prop.lineWidth);
    default:
        return "kind " + std::to_string(static_cast<int>(object.prop.kind));
    }
}

TEST(EditShape, VectorLayerGetsOneObjectOfTheKindThroughItsMaker)
{
    struct Case {
        const char* caption;
        const char* name;
        const char* made;
        std::function<void(TEditContext&)> run;
    };
    // The sign is resolved before the fraction is cut. The ellipse's top is 50 - 40.25 = 9.75,
    // stored as 9, where cutting first would give 50 - 40 = 10. The line width of 7.5 is likewise
    // stored as 7. Both frame commands use the same object name though they make different kinds.
    const Case cases[] = {
        { "Add (Rect)", "1 矩形", "rect 20 10 30 40",
            [](TEditContext& e) { EditShapeRect(e, 50.5, 10, -30, 40.25, 30, 40.25, 0xff123456, 77); } },
        { "Add (Ellipse)", "1 椭圆", "ellipse 20 9 30 40",
            [](TEditContext& e) { EditShapeEllipse(e, 20.5, 50, 30, -40.25, 30, 40.25, 0xff123456, 77); } },
        // The frame turns a negative size round itself.
        { "Add (RectFrame)", "1 画格", "frect 20 10 30 40 7",
            [](TEditContext& e) { EditShapeRectFrame(e, 50.5, 10, -30, 40.25, 30, 40.25, 0xff123456, 77); } },
        { "Add (Polygon)", "1 多边形", "polygon [ 1 2 30 4 50 60 ] round 0.4",
            [](TEditContext& e) {
                Points p { { 1, 2 }, { 30, 4 }, { 50, 60 }, { 1, 2 } };
                EditShapePolygon(e, p, 0xff123456, 77);
            } },
        { "Add (Line)", "1 折线", "line [ 1 2 30 4 ] round 0.4 7",
            [](TEditContext& e) {
                Points p { { 1, 2 }, { 30, 4 } };
                EditShapeLine(e, p, 0xff123456, 77);
            } },
        { "Add (Frame)", "1 画格", "frame [ 1 2 30 4 50 60 ] 7",
            [](TEditContext& e) {
                Points p { { 1, 2 }, { 30, 4 }, { 50, 60 }, { 1, 2 } };
                EditShapeFrame(e, p, 0xff123456, 77);
            } },
    };
    for (const Case& c : cases) {
        // The counter, the settings and the page are declared in this order because each is
        // pointed to by the next; destruction runs in reverse, so no pointer outlives its target.
        IconCounter makers;
        CMangaSystem withIcons { nullptr, &makers };
        ShapePage page(TLayerKind::Vector);
        page.doc.system = &withIcons;
        page.control.fillAA = true;
        page.control.fillRound = true;
        page.control.fillRoundRate = 0.4;
        page.control.fillOddEven = true;
        page.control.lineWidth = 7.5;
        // Vector objects are never turned with the view.
        page.Turn(30);
        c.run(page.context);
        EXPECT_EQ(page.LastCaption(), c.caption);
        // Asserted rather than expected, because the next line dereferences the first object.
        ASSERT_EQ(page.Layer().vectors.objects.GetCount(), 1) << c.caption;
        const CMangaVector& object = *page.Layer().vectors.objects.Get(0);
        EXPECT_EQ(Made(object), c.made) << c.caption;
        EXPECT_EQ(object.prop.name, c.name);
        EXPECT_EQ(object.prop.color, 0xff123456u) << c.caption;
        EXPECT_EQ(object.prop.alpha, 77) << c.caption;
        EXPECT_TRUE(object.prop.aa) << c.caption;
        const bool isRect = std::string(c.caption) == "Add (Rect)";
        const bool isPolygon = std::string(c.caption) == "Add (Polygon)";
        const bool isLine = std::string(c.caption) == "Add (Line)";
        // A rectangle keeps its corners as properties; a polygon and a line
        // get them from their makers, which set them whatever else they build.
        const bool rounded = isRect || isPolygon || isLine;
        EXPECT_EQ(object.prop.round, rounded) << c.caption;
        // The ellipse and the two frames keep the rate of 1.0 although the control asks for 0.4,
        // so the corner settings reach only the kinds that use them.
        EXPECT_EQ(object.prop.roundRate, rounded ? 0.4 : 1.0) << c.caption;
        EXPECT_EQ(object.prop.oddEven, isPolygon) << c.caption;
        EXPECT_EQ(makers.icons, 1) << c.caption;
        EXPECT_EQ(page.Layer().vectorCount, 1) << c.caption;
        EXPECT_TRUE(page.doc.modified) << c.caption;
    }
}

TEST(EditShape, BoxWithoutAreaAddsNoRectangleOrEllipseButAFrame)
{
    ShapePage page(TLayerKind::Vector);
    EditShapeRect(page.context, 30, 40, 0, 50, 0, 50, kBlack, 255);
    EditShapeEllipse(page.context, 30, 40, 60, 0, 60, 0, kBlack, 255);
    EXPECT_EQ(page.Layer().vectors.objects.GetCount(), 0);
    EXPECT_EQ(page.undo.GetCount(), 0);
    EditShapeRectFrame(page.context, 30, 40, 0, 50, 0, 50, kBlack, 255);
    ASSERT_EQ(page.Layer().vectors.objects.GetCount(), 1);
    // The number in the name is still 1, so the two refused shapes used up no number.
    EXPECT_EQ(page.Layer().vectors.objects.Get(0)->prop.name, "1 画格");

    // A two-point polygon left after its closing point is still an object.
    Points two { { 40, 30 }, { 200, 50 }, { 40, 30 } };
    // The raster polygon turns down the same two remaining points, so the minimum of three belongs
    // to filling and not to the vector object. The corners print as "sharp 1" because this page's
    // fill settings were left at their defaults.
    EditShapePolygon(page.context, two, kBlack, 255);
    EXPECT_EQ(page.Layer().vectors.objects.GetCount(), 2);
    EXPECT_EQ(Made(*page.Layer().vectors.objects.Get(1)), "polygon [ 40 30 200 50 ] sharp 1");
}

} // namespace
} // namespace kiln
