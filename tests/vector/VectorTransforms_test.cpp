/*
 * Moves, scales and turns objects of every kind used here and compares the geometry with values
 * worked out by hand or by a separate formula. Which data a transform changes depends on the kind:
 * rectangles, scenes, texts and images live in their rect, polygons and lines in their points,
 * strokes in their stroke points. Gradients and icons have to follow the object. Turns are given
 * the canvas size as it is before the turn, so a caller that turns repeatedly must swap width and
 * height after each quarter turn.
 */
#include "vector/VectorTransforms.h"

#include <functional>
#include <memory>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "image/CFillerInfo.h"

#include "support/PointEquality.h"
#include "support/VectorPage.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using Points = std::vector<CVector2<double>>;

// The values are passed to TurnVectorObject as plain numbers and looped over from kRight to kHalf,
// so they must stay consecutive.
enum Turn : int32_t { kRight = 0, kLeft = 1, kMirrorX = 2, kMirrorY = 3, kHalf = 4 };

// Objects on a 1000 x 600 page at 600 dpi.
class VectorTransforms : public ::testing::Test, protected test::VectorPage {
protected:
    VectorTransforms()
        : VectorPage(1000, 600)
    {
    }
    // Reads the first fill layer, so a gradient must have been added to the object beforehand.
    static const TFillerGradient& Gradient(const CMangaVector& object) { return object.filler.layers.Get(0)->gradient; }
};

TEST_F(VectorTransforms, MoveShiftsTheGeometryOfTheKindAndTheGradients)
{
    CMangaVector& rect = Object();
    rect.SetRect(10, 20, 30, 40);
    // The stray point must come through the move untouched, which shows that only the data
    // belonging to the kind is shifted.
    rect.points = { { 1, 1 } }; // not a rectangle's geometry
    rect.filler.AddGradient(1, 2, 0xFF000000u, 30, 40, 0xFFFFFFFFu, 0, 0, 0);
    MoveVectorObject(rect, 5, -3);
    EXPECT_EQ(rect.rect, NRECT(15, 17, 30, 40));
    EXPECT_EQ(rect.points, (Points { { 1, 1 } }));
    // Both ends of the gradient move with the object: 1 + 5 = 6 for the start and 40 - 3 = 37 for
    // the end.
    EXPECT_EQ(Gradient(rect).x0, 6);
    EXPECT_EQ(Gradient(rect).y1, 37);

    CMangaVector& polygon = Object();
    polygon.SetPolygon({ { 1.5, 2 }, { 7, 3 } }, false, 1);
    // The reverse of the rectangle above: here the points move and the rect, set to an arbitrary
    // value, stays.
    polygon.rect.Set(1, 1, 1, 1);
    MoveVectorObject(polygon, 5, -3);
    EXPECT_EQ(polygon.points, (Points { { 6.5, -1 }, { 12, 0 } }));
    EXPECT_EQ(polygon.rect, NRECT(1, 1, 1, 1));

    CMangaVector& stroke = Object();
    stroke.SetStroke({ { 1, 2, 0.5 } }, 3, 0, true);
    MoveVectorObject(stroke, -1, 4);
    EXPECT_EQ(stroke.strokePoints[0].x, 0);
    EXPECT_EQ(stroke.strokePoints[0].y, 6);
    // Pressure is not a coordinate and must not be shifted.
    EXPECT_EQ(stroke.strokePoints[0].pressure, 0.5);
}

TEST_F(VectorTransforms, ScaleAboutTheOriginOrTheObjectsCorner)
{
    CMangaVector& rect = Object();
    rect.SetRect(10, 10, 20, 20);
    // The last argument picks the fixed point. With false it is the canvas origin, so the corner
    // moves from 10, 10 to 20, 30; with true the corner stays and only the size grows.
    ScaleVectorObject(rect, 2, 3, false);
    EXPECT_EQ(rect.rect, NRECT(20, 30, 40, 60));
    rect.SetRect(10, 10, 20, 20);
    ScaleVectorObject(rect, 2, 3, true);
    EXPECT_EQ(rect.rect, NRECT(10, 10, 40, 60));

    CMangaVector& line = Object();
    line.SetPolyline({ { 10, 10 }, { 20, 30 } }, false, 1, 3);
    line.filler.AddGradient(10, 20, 0xFF000000u, 30, 40, 0xFFFFFFFFu, 0, 0, 0);
    // The corner is the smallest x and y of the points, here 10, 10. The second point becomes 10 +
    // 10 x 2 = 30 and 10 + 20 x 2 = 50.
    ScaleVectorObject(line, 2, 2, true);
    EXPECT_EQ(line.points, (Points { { 10, 10 }, { 30, 50 } }));
    EXPECT_EQ(line.prop.lineWidth, 6);
    // Gradients scale about the canvas origin either way.
    EXPECT_EQ(Gradient(line).x0, 20);
    EXPECT_EQ(Gradient(line).y1, 80);
    line.SetPolyline({ { 10, 10 }, { 20, 30 } }, false, 1, 3);
    // The line width scales by the mean of the two factors, here (1.5 + 1) / 2 = 1.25, and the
    // fraction is dropped.
    ScaleVectorObject(line, 1.5, 1, false);
    EXPECT_EQ(line.points, (Points { { 15, 10 }, { 30, 30 } }));
    EXPECT_EQ(line.prop.lineWidth, 3); // trunc(3 x 1.25)

    // A polygon keeps its width; one without points keeps its fills too.
    CMangaVector& polygon = Object();
    polygon.SetPolygon({}, false, 1);
    polygon.prop.lineWidth = 5;
    polygon.filler.AddGradient(10, 20, 0xFF000000u, 30, 40, 0xFFFFFFFFu, 0, 0, 0);
    ScaleVectorObject(polygon, 2, 2, false);
    EXPECT_EQ(polygon.prop.lineWidth, 5);
    EXPECT_EQ(Gradient(polygon).x0, 10);

    CMangaVector& stroke = Object();
    stroke.SetStroke({ { 10, 20, 1 }, { 4, 30, 1 } }, 4, 0, true);
    // The corner 4, 20 takes its x from one point and its y from the other. So x = 10 becomes 4 +
    // 6 x 3 = 22, y = 30 becomes 20 + 10 x 0.5 = 25, and the width 4 x 1.75 = 7.
    ScaleVectorObject(stroke, 3, 0.5, true);
    EXPECT_EQ(stroke.strokePoints[0].x, 22);
    EXPECT_EQ(stroke.strokePoints[1].x, 4);
    EXPECT_EQ(stroke.strokePoints[1].y, 25);
    EXPECT_EQ(stroke.prop.lineWidth, 7);

    // An image changes its zoom, a text only its place.
    CMangaVector& image = Image(100, 50, 600);
    image.SetPosition(10, 20);
    ScaleVectorObject(image, 2, 0.5, false);
    // The rect of an image keeps its size in raster pixels; the new size on the page lies in the
    // zoom alone.
    EXPECT_EQ(image.rect, NRECT(20, 10, 100, 50));
    EXPECT_EQ(image.prop.zoomX, 2.0);
    EXPECT_EQ(image.prop.zoomY, 0.5);
    CMangaVector& text = Object();
    text.InitText("t");
    text.rect.Set(10, 20, 30, 40);
    ScaleVectorObject(text, 2, 0.5, false);
    EXPECT_EQ(text.rect, NRECT(20, 10, 30, 40));
    EXPECT_EQ(text.prop.zoomX, 1.0);
}

TEST_F(VectorTransforms, QuarterTurnsOnTheCanvas)
{
    CMangaVector& rect = Object();
    rect.SetRect(100, 50, 200, 80);
    CMangaVector& polygon = Object();
    polygon.SetPolygon({ { 100, 50 } }, false, 1);
    polygon.filler.AddGradient(100, 50, 0xFF000000u, 0, 0, 0xFFFFFFFFu, 0, 0, 0);
    // A right turn takes the point x, y to H - y, x, so 100, 50 becomes 550, 100. A rectangle must
    // be placed by its new top-left corner, which comes from the old bottom edge: 600 - 50 - 80 =
    // 470.
    TurnVectorObject(rect, kRight, 1000, 600);
    TurnVectorObject(polygon, kRight, 1000, 600);
    EXPECT_EQ(rect.rect, NRECT(470, 100, 80, 200));
    EXPECT_EQ(polygon.points, (Points { { 550, 100 } }));
    EXPECT_EQ(Gradient(polygon).x0, 550);
    EXPECT_EQ(Gradient(polygon).y0, 100);

    // The geometry is set afresh before each turn, as the previous one has already changed it.
    rect.SetRect(100, 50, 200, 80);
    polygon.SetPolygon({ { 100, 50 } }, false, 1);
    // A left turn takes x, y to y, W - x. The polygon's point lands at 50, 900, and the
    // rectangle's top at 1000 - 100 - 200 = 700.
    TurnVectorObject(rect, kLeft, 1000, 600);
    TurnVectorObject(polygon, kLeft, 1000, 600);
    EXPECT_EQ(rect.rect, NRECT(50, 700, 80, 200));
    EXPECT_EQ(polygon.points, (Points { { 50, 900 } }));

    rect.SetRect(100, 50, 200, 80);
    TurnVectorObject(rect, kMirrorX, 1000, 600);
    EXPECT_EQ(rect.rect, NRECT(700, 50, 200, 80));

    // A 300-dpi image is drawn twice its size: its far edge comes first.
    CMangaVector& image = Image(100, 50, 300);
    // On the 600-dpi page the image covers 200 x 100, so its new left edge is 600 - 100 = 500.
    // Using the raster height of 50 would give 550. The rect itself still counts raster pixels,
    // now 50 x 100.
    TurnVectorObject(image, kRight, 1000, 600);
    EXPECT_EQ(image.rect, NRECT(500, 0, 50, 100));
    EXPECT_EQ(image.image32.Width(), 50);
    // The old top-left pixel ends up in the top-right corner, so the pixels are really turned and
    // not just the sizes swapped.
    EXPECT_EQ(image.image32.GetPixel(49, 0), 0xFF112233u);

    // A text swaps its sides and keeps its raster.
    CMangaVector& text = Object();
    text.InitText("t");
    CImage32 raster(30, 10);
    raster.Fill(0xFF000000u);
    text.SetRasterImage32(raster, TMangaVectorKind::Text);
    TurnVectorObject(text, kLeft, 1000, 600);
    // The top is 1000 - 30 = 970, worked out from the width before the sides are swapped.
    EXPECT_EQ(text.rect, NRECT(0, 970, 10, 30));
    EXPECT_EQ(text.image32.Width(), 30);
}

// Where a canvas turn puts a rectangle of the page.
NRECT Turned(const NRECT& r, int32_t turn, int32_t W, int32_t H)
{
    // W and H are the canvas size before the turn. Each far edge is subtracted from them, since
    // after a mirroring or a turn it becomes the near one.
    switch (turn) {
    case kRight:
        return { H - r.y - r.height, r.x, r.height, r.width };
    case kLeft:
        return { r.y, W - r.x - r.width, r.height, r.width };
    case kMirrorX:
        return { W - r.x - r.width, r.y, r.width, r.height };
    case kMirrorY:
        return { r.x, H - r.y - r.height, r.width, r.height };
    // Covers kHalf, which is both mirrorings together: 100, 50, 200, 80 on a 1000 x 600 page goes
    // to 700, 470 with its size unchanged.
    default:
        return { W - r.x - r.width, H - r.y - r.height, r.width, r.height };
    }
}

TEST_F(VectorTransforms, EveryKindTurnsItsBoundsWithTheCanvasAndComesBackAfterFourTurns)
{
    struct Case {
        const char* what;
        std::function<void(CMangaVector&)> make;
        // True for kinds whose bounds come from their points; these are compared with a tolerance
        // of one pixel in position.
        bool points;
    };
    const Case cases[] = {
        { "rectangle", [](CMangaVector& o) { o.SetRect(100, 50, 200, 80); }, false },
        { "ellipse", [](CMangaVector& o) { o.SetEllipse(10, 250, 20, 300); }, false },
        { "frame rectangle", [](CMangaVector& o) { o.SetFrameRect(300, 40, 150, 90, 6); }, false },
        { "polygon",
            [](CMangaVector& o) {
                o.SetPolygon({ { 100, 50 }, { 300, 70 }, { 120, 400 } }, false, 1);
            },
            true },
        { "round polygon",
            [](CMangaVector& o) {
                o.SetPolygon({ { 100, 50 }, { 300, 70 }, { 120, 400 } }, true, 1);
            },
            true },
        { "frame",
            [](CMangaVector& o) {
                o.SetFrame({ { 10, 20 }, { 500, 20 }, { 500, 300 } }, 8);
            },
            true },
        { "polyline",
            [](CMangaVector& o) {
                o.SetPolyline({ { 40, 30 }, { 90, 500 } }, false, 1, 4);
            },
            true },
        { "stroke",
            [](CMangaVector& o) {
                o.SetStroke({ { 40, 30, 1 }, { 90, 500, 0.5 } }, 6, 0, true);
            },
            true },
        { "scene",
            [](CMangaVector& o) {
                // The kind is set directly, without any solids, because only the rect matters for
                // the bounds.
                o.prop.kind = TMangaVectorKind::Scene3D;
                o.rect.Set(60, 70, 640, 480);
            },
            false },
        { "text",
            [](CMangaVector& o) {
                o.InitText("t");
                o.prop.zoomX = 2;
                o.rect.Set(60, 70, 40, 25);
            },
            false },
        { "image zoomed 1 x 2, repeated 3 x 1",
            [this](CMangaVector& o) {
                CImageTile32 tiles;
                tiles.Resize(40, 25);
                o.owner = &doc;
                o.SetRasterTiles32(tiles, TMangaVectorKind::Image);
                // Zoom and repeat differ between the axes on purpose. A quarter turn has to swap
                // them along with the sides, or the bounds come out wrong.
                o.prop.zoomY = 2;
                o.prop.repeatX = 3;
                o.SetPosition(60, 70);
            },
            false },
    };
    for (const Case& c : cases) {
        for (int32_t turn = kRight; turn <= kHalf; ++turn) {
            // A new object for each turn, so that turns do not add up and every result is compared
            // with untouched bounds.
            CMangaVector& object = Object();
            c.make(object);
            const NRECT before = object.GetBounds();
            TurnVectorObject(object, turn, 1000, 600);
            const NRECT expected = Turned(before, turn, 1000, 600);
            const NRECT after = object.GetBounds();
            if (c.points) {
                // Points count as the pixel they fall in, so a mirrored
                // far edge may land one pixel over.
                EXPECT_NEAR(after.x, expected.x, 1) << c.what << " turn " << turn;
                EXPECT_NEAR(after.y, expected.y, 1) << c.what << " turn " << turn;
                // Only the position may be off by one; the size must match exactly even for
                // points.
                EXPECT_EQ(after.width, expected.width) << c.what << " turn " << turn;
                EXPECT_EQ(after.height, expected.height) << c.what << " turn " << turn;
            } else {
                EXPECT_EQ(after, expected) << c.what << " turn " << turn;
            }
        }
        CMangaVector& object = Object();
        c.make(object);
        CMangaVector original;
        // Taken before the turns, to compare the stored fields themselves and not only the bounds.
        original.CopyFrom(object, &doc);
        // The canvas is 1000 x 600 for the even turns and 600 x 1000 for the odd ones. The point
        // 100, 50 travels over 550, 100 and 900, 550 and 50, 900 back to 100, 50.
        for (int k = 0; k < 4; ++k)
            TurnVectorObject(object, kRight, k % 2 ? 600 : 1000, k % 2 ? 1000 : 600);
        EXPECT_EQ(object.rect, original.rect) << c.what;
        EXPECT_EQ(object.points, original.points) << c.what;
        EXPECT_EQ(object.prop.zoomX, original.prop.zoomX) << c.what;
        EXPECT_EQ(object.prop.repeatX, original.prop.repeatX) << c.what;
        // Stops here if the counts differ, since the loop below uses one index for both lists.
        ASSERT_EQ(object.strokePoints.size(), original.strokePoints.size()) << c.what;
        for (size_t i = 0; i < object.strokePoints.size(); ++i) {
            EXPECT_EQ(object.strokePoints[i].x, original.strokePoints[i].x) << c.what;
            EXPECT_EQ(object.strokePoints[i].y, original.strokePoints[i].y) << c.what;
        }
    }
}

TEST_F(VectorTransforms, TheIconTurnsWithTheObject)
{
    CMangaVector& rect = Object();
    rect.SetRect(0, 0, 10, 10);
    // The icons are filled by hand with one marked pixel each, so that its path through the turn
    // can be followed.
    rect.icon.Resize(4, 2);
    rect.icon.Fill(0);
    rect.icon.SetPixel(0, 0, 0xFFFF0000u);
    rect.icon8.Resize(4, 2);
    rect.icon8.Fill(0);
    rect.icon8.SetPixel(3, 1, 9);
    TurnVectorObject(rect, kRight, 1000, 600);
    EXPECT_EQ(rect.icon.width, 2);
    // Icons turn within their own 4 x 2 size, not the canvas's: 0, 0 goes to 1, 0, and the mark at
    // 3, 1 in the 8-bit icon goes to 0, 3.
    EXPECT_EQ(rect.icon.GetPixel(1, 0), 0xFFFF0000u);
    EXPECT_EQ(rect.icon8.GetPixel(0, 3), 9);
    // The canvas sides are swapped after the first turn. Mirroring the icon, now four rows high,
    // moves the mark from row 0 to row 3.
    TurnVectorObject(rect, kMirrorY, 600, 1000);
    EXPECT_EQ(rect.icon.GetPixel(1, 3), 0xFFFF0000u);
}

} // namespace
} // namespace kiln
