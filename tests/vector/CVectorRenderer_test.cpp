/*
 * Checks the pixels that vector objects leave in a target image, from smoothing and fill rules to
 * tiled images, strips of rows and icons. The fixture provides a page, hands out objects in one
 * ink colour and draws them into a new image, with scale, offset, drag and mode given by the
 * render parameters. A document point is dragged, then scaled, then offset in target pixels, and
 * expected coordinates are worked out in that order. Rendering also writes outlines into the
 * object, which some tests read after drawing.
 */
#include "vector/CVectorRenderer.h"

#include <functional>
#include <memory>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/TVectorRenderParam.h"
#include "vector/CVectorObjectOps.h"
#include "vector/VectorOutline.h"

#include "support/PointEquality.h"
#include "support/VectorPage.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using Points = std::vector<CVector2<double>>;

// The three channels differ, so swapping two of them cannot go unnoticed.
constexpr uint32_t kInk = 0xFF2040A0u;

// Objects on a 600 x 500 page at 600 dpi, drawn by the renderer.
class Render : public ::testing::Test, protected test::VectorPage {
protected:
    Render()
        : VectorPage(600, 500)
    {
    }
    // Gives the base's object the ink colour. Tests hold several of these references at once, so a
    // later call must leave earlier ones valid.
    CMangaVector& Object()
    {
        CMangaVector& object = VectorPage::Object();
        object.prop.color = kInk;
        return object;
    }
    // On the default clear background the alpha afterwards is the object's own coverage. The image
    // is new on each call, but outlines stored in the object last into the next one, so the object
    // is not const.
    CImage32 Draw(CMangaVector& object, const TVectorRenderParam& param, int32_t w = 200, int32_t h = 120,
        uint32_t background = 0)
    {
        CImage32 target(w, h);
        target.Fill(background);
        renderer.Render(object, target, param);
        return target;
    }
    static int32_t Count(const CImage32& image, const std::function<bool(uint32_t)>& test)
    {
        int32_t n = 0;
        for (int32_t y = 0; y < image.height; ++y)
            for (int32_t x = 0; x < image.width; ++x)
                n += test(image.GetPixel(x, y)) ? 1 : 0;
        return n;
    }
    // Marks a smoothed edge only for opaque ink on a clear background; over an opaque background
    // alpha stays at 255.
    static bool Partial(uint32_t p) { return (p >> 24) != 0 && (p >> 24) != 255; }
    static bool Inked(uint32_t p) { return (p >> 24) != 0; }

    CVectorRenderer renderer;
};

// Mode 0 follows the object's flag, 1 forces smoothing on and 2 forces it off. Both forced cases
// go against the flag, as agreement would not show which of the two decided.
TEST_F(Render, AntialiasModeOverridesTheObjectsFlagEitherWay)
{
    const struct {
        bool flag;
        uint8_t mode;
        bool smooth;
    } cases[] = { { true, 0, true }, { false, 0, false }, { true, 2, false }, { false, 1, true } };
    for (const auto& c : cases) {
        CMangaVector& ellipse = Object();
        ellipse.SetEllipse(20, 10, 90, 50);
        ellipse.prop.aa = c.flag;
        TVectorRenderParam param;
        param.antialias = c.mode;
        const CImage32 image = Draw(ellipse, param);
        EXPECT_EQ(Count(image, Partial) > 0, c.smooth) << c.flag << " " << int(c.mode);
        // The ellipse covers about 3.14 * 45 * 25 = 3534 pixels. Without this check the hard cases
        // would also pass with nothing drawn.
        EXPECT_GT(Count(image, Inked), 3000);
    }
}

// The left edge 10 * 1.5 + 0.25 = 15.25 and the top 20 * 1.25 + 0.75 = 25.75 are cut to 15 and 25,
// and the size 7.5 x 3.75 becomes 8 x 4. The last inked row is therefore 28, although the exact
// bottom edge is at 29.5.
TEST_F(Render, PlainRectangleReplacesTheWholePixelsItTouches)
{
    CMangaVector& rect = Object();
    rect.SetRect(10, 20, 5, 3);
    rect.prop.aa = true; // never smoothed on this path
    TVectorRenderParam param;
    param.offsetX = 0.25;
    param.offsetY = 0.75;
    param.scaleX = 1.5;
    param.scaleY = 1.25;
    // Box (15.25, 25.75, 7.5 x 3.75): pixels 15..22 x 25..28.
    const CImage32 image = Draw(rect, param, 40, 40, 0x80112233u);
    // The scan goes two pixels past each side, so a box that is too large is caught as well.
    for (int32_t y = 23; y < 31; ++y)
        for (int32_t x = 13; x < 25; ++x) {
            const bool inside = x >= 15 && x < 23 && y >= 25 && y < 29;
            EXPECT_EQ(image.GetPixel(x, y), inside ? kInk : 0x80112233u) << x << "," << y;
        }
    // Below full alpha the ink mixes with what is there: red ends near (32 + 255) / 2 = 143.5,
    // with 2 allowed for rounding.
    rect.prop.alpha = 128;
    const CImage32 half = Draw(rect, param, 40, 40, 0xFFFFFFFFu);
    const uint32_t p = half.GetPixel(16, 26);
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_NEAR(double((p >> 16) & 0xFF), (0x20 + 0xFF) / 2.0, 2);
    EXPECT_NEAR(double(p & 0xFF), (0xA0 + 0xFF) / 2.0, 2);
    EXPECT_EQ(half.GetPixel(14, 26), 0xFFFFFFFFu);
}

TEST_F(Render, CrossingOutlinesByTheirRule)
{
    // A bow-tie drawn twice over its middle: points 0-1-2-3-4 of a
    // pentagram around (60, 60).
    const Points star { { 60, 10 }, { 90, 100 }, { 15, 40 }, { 105, 40 }, { 30, 100 } };
    // The outline winds twice around the middle and once around each tip. Odd-even takes 2 as
    // outside and leaves a hole, while the other rule fills it; the tip at (60, 20) is filled by
    // both.
    const CVector2<double> middle { 60, 60 };
    for (const bool oddEven : { true, false }) {
        CMangaVector& polygon = Object();
        polygon.SetPolygon(star, false, 1);
        polygon.prop.oddEven = oddEven;
        const CImage32 image = Draw(polygon, TVectorRenderParam());
        EXPECT_EQ(image.GetPixel(int32_t(middle.x), int32_t(middle.y)) == 0, oddEven) << oddEven;
        EXPECT_EQ(image.GetPixel(60, 20), kInk);
    }
    // A polyline folded back over itself stays filled where it overlaps.
    CMangaVector& line = Object();
    // The long legs are 10 wide and cover rows 45 to 55 and 51 to 61. Row 53 lies in both, where
    // an odd-even fill would leave a hole, and row 46 in the first alone.
    line.SetPolyline({ { 20, 50 }, { 150, 50 }, { 150, 56 }, { 20, 56 } }, false, 1, 10);
    const CImage32 image = Draw(line, TVectorRenderParam());
    EXPECT_EQ(image.GetPixel(80, 53), kInk);
    EXPECT_EQ(image.GetPixel(80, 46), kInk);
}

TEST_F(Render, FramesAreHardUnlessSlanted)
{
    CMangaVector& rectFrame = Object();
    rectFrame.SetFrameRect(10.5, 10, 100, 60, 3);
    rectFrame.prop.aa = true;
    TVectorRenderParam param;
    // This scale and offset put edges between pixels, such as 10.5 * 0.7 + 0.3 = 7.65. On whole
    // pixels even a smoothed edge would show no partial alpha.
    param.scaleX = 0.7;
    param.scaleY = 0.9;
    param.offsetX = 0.3;
    EXPECT_EQ(Count(Draw(rectFrame, param), Partial), 0);

    CMangaVector& upright = Object();
    upright.SetFrame({ { 10, 10 }, { 110, 10 }, { 110, 70 }, { 10, 70 } }, 3);
    upright.prop.aa = true;
    EXPECT_EQ(Count(Draw(upright, param), Partial), 0);

    CMangaVector& slanted = Object();
    slanted.SetFrame({ { 10, 10 }, { 110, 20 }, { 100, 70 }, { 10, 70 } }, 3);
    slanted.prop.aa = true;
    EXPECT_GT(Count(Draw(slanted, param), Partial), 0);

    // The line lies inside the frame's polygon, and is one pixel thin at
    // least.
    CMangaVector& thin = Object();
    thin.SetFrameRect(10, 10, 50, 30, 0);
    // The box spans columns 10 to 59 and rows 10 to 39, so its left line is column 10 and its
    // bottom line row 39.
    const CImage32 image = Draw(thin, TVectorRenderParam());
    EXPECT_EQ(image.GetPixel(10, 20), kInk);
    EXPECT_EQ(image.GetPixel(11, 20), 0u);
    EXPECT_EQ(image.GetPixel(9, 20), 0u);
    EXPECT_EQ(image.GetPixel(30, 39), kInk);
    EXPECT_EQ(image.GetPixel(30, 40), 0u);
}

TEST_F(Render, ThinPolylineIsAFractionOfAPixel)
{
    CMangaVector& line = Object();
    line.SetPolyline({ { 100, 205 }, { 1500, 205 } }, false, 1, 5);
    line.prop.aa = true;
    TVectorRenderParam param;
    param.scaleX = 0.1;
    param.scaleY = 0.1;
    const CImage32 image = Draw(line, param);
    // Rows 20.25 to 20.75 of the target: one row at about half cover.
    const uint32_t p = image.GetPixel(60, 20);
    EXPECT_NEAR(double(p >> 24), 128, 16);
    EXPECT_EQ(image.GetPixel(60, 19), 0u);
    EXPECT_EQ(image.GetPixel(60, 21), 0u);
}

// Setting sceneFlag makes the render store the outline. The closed shapes given by points repeat
// their first one, so three points give 4; the open polyline keeps 3, and box shapes, text
// included, give 9.
TEST_F(Render, OutlineCacheHoldsTheDocumentShapeWhenAsked)
{
    struct Case {
        const char* what;
        std::function<void(CMangaVector&)> make;
        size_t points;
    };
    const Case cases[] = {
        { "polygon",
            [](CMangaVector& o) {
                o.SetPolygon({ { 1, 2 }, { 30, 4 }, { 10, 40 } }, false, 1);
            },
            4 },
        { "frame",
            [](CMangaVector& o) {
                o.SetFrame({ { 1, 2 }, { 30, 4 }, { 10, 40 } }, 2);
            },
            4 },
        { "polyline",
            [](CMangaVector& o) {
                o.SetPolyline({ { 1, 2 }, { 30, 4 }, { 10, 40 } }, false, 1, 2);
            },
            3 },
        { "rectangle", [](CMangaVector& o) { o.SetRect(1, 2, 30, 40); }, 9 },
        { "ellipse", [](CMangaVector& o) { o.SetEllipse(1, 2, 30, 40); }, 9 },
        { "frame rectangle", [](CMangaVector& o) { o.SetFrameRect(1, 2, 30, 40, 2); }, 9 },
        { "text", [](CMangaVector& o) { o.InitText("t"); }, 9 },
        { "one-point stroke",
            [](CMangaVector& o) {
                o.SetStroke({ { 5, 6, 1 } }, 4, 0, true);
            },
            1 },
    };
    for (const Case& c : cases) {
        CMangaVector& object = Object();
        c.make(object);
        TVectorRenderParam param;
        param.sceneFlag = 1;
        param.dragX = 3;
        param.dragY = -2;
        param.scaleX = 2;
        Draw(object, param);
        ASSERT_EQ(object.outlineCache.points.size(), c.points) << c.what;
        // Document pixels plus the drag, never the view's scale.
        const CVector2<double>& first = object.outlineCache.points.front();
        const CVector2<double> start = object.prop.IsBoxBased() ? object.GetHandlePoint(0)
            : object.prop.IsStroke()                            ? CVector2<double>(5, 6)
                                                                : object.points.front();
        EXPECT_EQ(first, (CVector2<double> { start.x + 3, start.y - 2 })) << c.what;
        // A render that does not ask keeps it.
        Draw(object, TVectorRenderParam());
        EXPECT_EQ(object.outlineCache.points.size(), c.points) << c.what;
        // One that asks again, the object dragged on, holds it where it is
        // now and no longer where it was: picks and handles follow it.
        param.dragX = -7;
        // The drag counts from the object's own position and does not add up: after 3 and then -7
        // the first point is at x - 7, not x - 4.
        Draw(object, param);
        ASSERT_EQ(object.outlineCache.points.size(), c.points) << c.what;
        EXPECT_EQ(object.outlineCache.points.front(), (CVector2<double> { start.x - 7, start.y - 2 })) << c.what;
    }
    // A single point leaves no ink, although it has its one cached point.
    CMangaVector& stroke = Object();
    stroke.SetStroke({ { 5, 6, 1 } }, 4, 0, true);
    EXPECT_EQ(Count(Draw(stroke, TVectorRenderParam()), Inked), 0);
}

// Each moved point is the dragged one plus (7, -5). The drag is in document units and scales with
// the shape, here to 8.75 by -3.75 target pixels, so rounding it to whole pixels would change the
// smoothed edges.
TEST_F(Render, DraggingDrawsWhatAMoveWould)
{
    const Points points { { 10.5, 20 }, { 80, 25.25 }, { 40, 90 } };
    CMangaVector& dragged = Object();
    dragged.SetPolygon(points, true, 0.5);
    dragged.prop.aa = true;
    CMangaVector& moved = Object();
    moved.SetPolygon({ { 17.5, 15 }, { 87, 20.25 }, { 47, 85 } }, true, 0.5);
    moved.prop.aa = true;
    TVectorRenderParam drag;
    drag.dragX = 7;
    drag.dragY = -5;
    drag.scaleX = 1.25;
    drag.scaleY = 0.75;
    TVectorRenderParam still = drag;
    still.dragX = still.dragY = 0;
    const CImage32 a = Draw(dragged, drag);
    const CImage32 b = Draw(moved, still);
    EXPECT_EQ(Count(a, Inked), Count(b, Inked));
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x)
            ASSERT_EQ(a.GetPixel(x, y), b.GetPixel(x, y)) << x << "," << y;
}

// At (100, 40) the path changes direction by about 149 degrees, at the turns before and after it
// by about 27 and 22.
TEST_F(Render, StrokeWithoutPressureWidthNarrowsOnlyAtALoneSharpCorner)
{
    // A zigzag whose turn at (100, 40) is sharper than 110 degrees; its
    // other turns are gentle.
    const std::vector<CStrokePoint> zigzag { { 10, 60, 0.2 }, { 60, 60, 0.2 }, { 100, 40, 0.2 }, { 30, 35, 0.2 },
        { 0, 20, 0.2 } };
    const auto columnInk = [](const CImage32& image, int32_t x) {
        int32_t n = 0;
        for (int32_t y = 0; y < image.height; ++y)
            n += (image.GetPixel(x, y) >> 24) != 0 ? 1 : 0;
        return n;
    };
    CMangaVector& stroke = Object();
    stroke.SetStroke(zigzag, 12, 0.0, false);
    // The width of 12 is measured across the line, so a full-width round end at the turn would
    // reach x = 106. That is why (103, 40) can show the narrowing.
    const CImage32 even = Draw(stroke, TVectorRenderParam());
    // The full width, not the points' 0.2, where column 30 crosses the
    // first and the fourth leg...
    EXPECT_NEAR(columnInk(even, 30), 2 * 12, 1);
    // ...and down to nothing at the sharp turn.
    EXPECT_EQ(even.GetPixel(103, 40), 0u);

    // Following the pressure both legs are a fifth as wide.
    stroke.SetStroke(zigzag, 12, 0.0, true);
    const CImage32 pressed = Draw(stroke, TVectorRenderParam());
    // Each leg is now 12 * 0.2 = 2.4 wide.
    EXPECT_NEAR(columnInk(pressed, 30), 2 * 2.4, 1);
}

// The guide is drawn once for the screen and once with outputMode set. The second image may hold
// only clear and pure black pixels, with as many black ones as the first, so the marks survive
// while the coloured parts go.
TEST_F(Render, ComicGuideLeavesOnlyItsCropMarksInLayerPixels)
{
    // A 1000 x 1400 page at 100 dpi: the submission page is 866 x 1220.
    doc.Reset(1000, 1400);
    // The corner expected below depends on this size and resolution. The submission page is
    // centred, so it starts at (67, 90), and the bleed of 11.8 takes the corner out to (55.2,
    // 78.2).
    doc.SetDPI(100);
    for (const bool spread : { false, true }) {
        CMangaVector& guide = Object();
        guide.prop.comicGuide.open = spread;
        guide.InitComicGuide("g");
        TVectorRenderParam screen;
        const CImage32 shown = Draw(guide, screen, 1000, 1400);
        TVectorRenderParam layer;
        layer.outputMode = true;
        const CImage32 pixels = Draw(guide, layer, 1000, 1400);
        const auto black = [](uint32_t p) { return p == 0xFF000000u; };
        const auto other = [](uint32_t p) { return p != 0 && p != 0xFF000000u; };
        // Coloured pixels must exist on screen, or their absence from the layer would prove
        // nothing.
        EXPECT_GT(Count(shown, other), 1000) << spread;
        EXPECT_EQ(Count(pixels, other), 0) << spread;
        EXPECT_GT(Count(pixels, black), 300) << spread;
        EXPECT_EQ(Count(pixels, black), Count(shown, black)) << spread;
        if (!spread) {
            // The top-left bleed corner (500 - 433 - 11.8, 700 - 610 - 11.8)
            // carries marks three pixels thick: one up from it.
            EXPECT_EQ(pixels.GetPixel(55, 70), 0xFF000000u);
            EXPECT_EQ(pixels.GetPixel(54, 70), 0xFF000000u);
            EXPECT_EQ(pixels.GetPixel(56, 70), 0xFF000000u);
            EXPECT_EQ(pixels.GetPixel(58, 70), 0u);
            // The page's frame on screen, blue over nothing.
            EXPECT_EQ(shown.GetPixel(520, 89) >> 24, 96u);
        }
    }
}

// A 10 x 6 image object of two colours side by side, at 600 dpi.
CMangaVector& TwoToneImage(CMangaVector& object)
{
    // Green on the left and red on the right show which half of a tile a pixel comes from, so a
    // shifted or mirrored tile is noticed.
    CImage32 raster(10, 6);
    raster.Fill(0xFF00FF00u);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 5; x < 10; ++x)
            raster.SetPixel(x, y, 0xFFFF0000u);
    object.SetRasterImage32(raster, TMangaVectorKind::Image);
    return object;
}

TEST_F(Render, RepeatsTileWithoutGapsAndTheBoxFramesTheFirst)
{
    // Three by two tiles of 10 x 6 from (7, 4) cover columns 7 to 36 and rows 4 to 15. Column 17
    // is where the second tile starts with green again.
    CMangaVector& image = TwoToneImage(Object());
    image.prop.repeatX = 3;
    image.prop.repeatY = 2;
    image.SetPosition(7, 4);
    TVectorRenderParam param;
    const CImage32 drawn = Draw(image, param, 60, 30);
    EXPECT_EQ(Count(drawn, Inked), 6 * 60);
    EXPECT_EQ(drawn.GetPixel(7, 4), 0xFF00FF00u);
    EXPECT_EQ(drawn.GetPixel(36, 15), 0xFFFF0000u);
    EXPECT_EQ(drawn.GetPixel(17, 9), 0xFF00FF00u);
    EXPECT_EQ(drawn.GetPixel(37, 16), 0u);
    ASSERT_EQ(image.viewOutline.points.size(), 9u);
    // Point 4 is the corner opposite the start, (7 + 10, 4 + 6), whatever the repeat counts.
    EXPECT_EQ(image.viewOutline.points[4], (CVector2<double> { 17, 10 }));

    // Counts a file may make endless cost no more than the target.
    image.prop.repeatX = 2000000000;
    // The full span of 10 * 2000000000 does not fit in 32 bits, so it cannot be held in an
    // int32_t. The visible tiles fill the target from (7, 4) on, 53 x 26 pixels.
    image.prop.repeatY = 2000000000;
    EXPECT_EQ(Count(Draw(image, param, 60, 30), Inked), 53 * 26);
    // A tile is now smaller than a pixel, and up to about 384 x 320 of them fall on the target.
    // Nothing is compared; the draw only has to finish.
    param.scaleX = param.scaleY = 1.0 / 64;
    Draw(image, param, 60, 30);
}

// Zoom and view scale multiply: 6 * 2 * scale gives heights of 12, 6 and 24, while the width
// follows the scale alone.
TEST_F(Render, ZoomedImageIsTwiceAsHighAtEveryScale)
{
    CMangaVector& image = TwoToneImage(Object());
    image.prop.zoomY = 2.0;
    for (const double scale : { 1.0, 0.5, 2.0 }) {
        TVectorRenderParam param;
        param.scaleX = param.scaleY = scale;
        const CImage32 drawn = Draw(image, param, 60, 60);
        NRECT box;
        for (int32_t y = 0; y < drawn.height; ++y)
            for (int32_t x = 0; x < drawn.width; ++x)
                if (Inked(drawn.GetPixel(x, y)))
                    box.Union(NRECT(x, y, 1, 1));
        EXPECT_EQ(box.width, int32_t(10 * scale)) << scale;
        EXPECT_EQ(box.height, int32_t(12 * scale)) << scale;
    }
    // A 300-dpi image is drawn at twice its pixel size on a 600-dpi page.
    image.prop.zoomY = 1.0;
    // The size follows page dpi over image dpi, 600 / 300 = 2, in both directions, so 10 x 6
    // becomes 20 x 12.
    image.prop.dpi = 300;
    const CImage32 doubled = Draw(image, TVectorRenderParam(), 60, 60);
    EXPECT_EQ(Count(doubled, Inked), 20 * 12);
}

// Strips join without a seam only if edges, curves and tile positions come from the whole shape
// and not from the rows being drawn. Pixels must therefore be equal, not just close.
TEST_F(Render, BandsOfRowsDrawWhatTheWholeDoes)
{
    std::vector<std::function<void(CMangaVector&)>> kinds {
        [](CMangaVector& o) { o.SetRect(20, 100, 300, 400); },
        [](CMangaVector& o) {
            o.SetRect(30, 90, 200, 350);
            o.rotation = 0.3;
            o.prop.aa = true;
        },
        [](CMangaVector& o) {
            o.SetEllipse(10, 200, 250, 300);
            o.prop.aa = true;
        },
        [](CMangaVector& o) {
            o.SetPolygon({ { 10, 10 }, { 280, 300 }, { 40, 590 }, { 200, 250 } }, true, 0.6);
        },
        [](CMangaVector& o) {
            o.SetPolyline({ { 10, 10 }, { 280, 300 }, { 40, 590 } }, false, 1, 9);
        },
        [](CMangaVector& o) {
            o.SetFrame({ { 10, 10 }, { 280, 30 }, { 260, 590 } }, 7);
        },
        [](CMangaVector& o) { o.SetFrameRect(15, 250, 260, 300, 5); },
        [](CMangaVector& o) {
            o.SetStroke({ { 10, 10, 0.2 }, { 280, 300, 1 }, { 40, 590, 0.5 } }, 14, 0.1, true);
            o.prop.aa = true;
        },
        [](CMangaVector& o) {
            TwoToneImage(o);
            // The 200 tiles run far past the target, and a tile 10 * 3.5 * 0.75 = 26.25 columns
            // wide ends between two pixels.
            o.prop.repeatY = 200;
            o.prop.zoomX = 3.5;
            o.SetPosition(5, 3);
        },
        [](CMangaVector& o) { o.InitComicGuide("g"); },
    };
    for (size_t k = 0; k < kinds.size(); ++k) {
        CMangaVector& object = Object();
        kinds[k](object);
        // Below full alpha a pixel painted twice differs from one painted once, so double painting
        // in a strip cannot hide.
        object.prop.alpha = 200;
        TVectorRenderParam param;
        param.scaleX = 0.75;
        param.scaleY = 0.75;
        const CImage32 whole = Draw(object, param, 300, 600);
        // The strips start at rows 0, 256 and 512. The last has only 88 rows to compare, hence the
        // second bound on y.
        for (int32_t band = 0; band * 256 < 600; ++band) {
            TVectorRenderParam part = param;
            // The offset is added after scaling, so it moves row 256 * band of the whole drawing
            // to row 0 of the strip.
            part.offsetY = -256.0 * band;
            const CImage32 rows = Draw(object, part, 300, 256);
            for (int32_t y = 0; y < 256 && band * 256 + y < 600; ++y)
                for (int32_t x = 0; x < 300; ++x)
                    ASSERT_EQ(rows.GetPixel(x, y), whole.GetPixel(x, band * 256 + y))
                        << "kind " << k << " at " << x << "," << band * 256 + y;
        }
    }
}

TEST_F(Render, IconsOfShapesAreTheirRenderInTheGrownBounds)
{
    CMangaVector& rect = Object();
    rect.SetRect(100, 50, 80, 40);
    // The icon's size sets the scale, 40 / 100 = 0.4. The side margins of 10 become 4 columns and
    // those of 5 become 2 rows, so ink fills columns 4 to 35 and rows 2 to 17.
    rect.icon.Resize(40, 20);
    rect.icon8.Resize(40, 20);
    CMangaSystem withRenderer { &renderer, nullptr };
    doc.system = &withRenderer; // the icon is drawn through the page's renderer
    CVectorObjectOps ops;
    ops.UpdateIcon(rect);
    // Bounds grown by 10 x 5 on each side: 100 x 50 into 40 x 20.
    EXPECT_EQ(rect.icon.GetPixel(20, 10), kInk);
    EXPECT_EQ(rect.icon.GetPixel(3, 10), 0u);
    EXPECT_EQ(rect.icon.GetPixel(5, 10), kInk);
    // Column 35 still belongs to the shape; it is row 18 that is already margin.
    EXPECT_EQ(rect.icon.GetPixel(35, 18), 0u);
}

} // namespace
} // namespace kiln
