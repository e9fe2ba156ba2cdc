/*
 * Exercises a vector object from making to copying: the makers set its kind and geometry,
 * GetBounds and the handles derive boxes and points from them, and CopyFrom carries them to
 * another object. The fixture hands out objects bound to one document, whose size and resolution
 * enter into the bounds of guides and images. Much of the expected behaviour depends on the kind,
 * so the same call is tried on rectangles, point lists, strokes, images and text. Coordinates and
 * zooms that are huge or not numbers are tried as well.
 */
#include "engine/CMangaVector.h"

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "image/CImage1.h"
#include "util/SafeTrunc.h"

#include "support/PointEquality.h"
#include "support/VectorPage.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using Points = std::vector<CVector2<double>>;

// A 1000 x 600 page at 600 dpi, and objects bound to it.
class VectorObject : public ::testing::Test, protected test::VectorPage {
protected:
    // The page size matters to the tests: a guide's bounds are expected to be exactly 1000 x 600.
    VectorObject()
        : VectorPage(1000, 600)
    {
    }
};

TEST_F(VectorObject, MakersSetTheKindAndTruncateTheirBox)
{
    CMangaVector& frame = Object();
    frame.prop.dpi = 300; // kept by every maker
    // A negative size is turned round: x becomes 10 - 30 = -20 and y 20 - 40 = -20, with size 30 x
    // 40. The width 2.9 is cut to 2, not rounded to 3.
    frame.SetFrameRect(10, 20, -30, -40, 2.9);
    EXPECT_EQ(frame.prop.kind, TMangaVectorKind::FRect);
    EXPECT_EQ(frame.rect, NRECT(-20, -20, 30, 40));
    EXPECT_EQ(frame.prop.lineWidth, 2);
    EXPECT_EQ(frame.prop.dpi, 300);

    CMangaVector& rect = Object();
    rect.SetRect(1.9, 2.9, 3.9, 4.9);
    EXPECT_EQ(rect.prop.kind, TMangaVectorKind::Rect);
    EXPECT_EQ(rect.rect, NRECT(1, 2, 3, 4));

    CMangaVector& line = Object();
    line.SetPolyline({ { 1.5, 2 }, { 7, 3 } }, true, 0.25, 5.8);
    EXPECT_EQ(line.prop.kind, TMangaVectorKind::Line);
    EXPECT_EQ(line.prop.lineWidth, 5);
    EXPECT_TRUE(line.prop.round);
    EXPECT_EQ(line.prop.roundRate, 0.25);
    // The line width was cut to an int, but the points keep their fractions.
    EXPECT_EQ(line.points, (Points { { 1.5, 2 }, { 7, 3 } }));
    // Its own list as the argument keeps the points.
    line.SetPolygon(line.points, false, 0.5);
    EXPECT_EQ(line.prop.kind, TMangaVectorKind::Poly);
    EXPECT_EQ(line.points.size(), 2u);

    CMangaVector& stroke = Object();
    stroke.SetStroke({ { 3, 4, 0.5 }, { 9, 1, 1.0 } }, 7.9, 0.2, false);
    EXPECT_EQ(stroke.prop.kind, TMangaVectorKind::Stroke);
    EXPECT_EQ(stroke.prop.lineWidth, 7);
    EXPECT_EQ(stroke.prop.minWidthRatio, 0.2);
    EXPECT_FALSE(stroke.prop.pressureWidth);
    ASSERT_EQ(stroke.strokePoints.size(), 2u);
    EXPECT_EQ(stroke.strokePoints[0].pressure, 0.5);

    // A coordinate from a file that is not a number reaches no int as UB.
    CMangaVector& odd = Object();
    odd.SetEllipse(std::numeric_limits<double>::quiet_NaN(), 1e300, 5, -1e300);
    // Not-a-number becomes the lower limit, and huge values stop at the limit of their sign. The
    // negative height stays negative here, unlike the frame rectangle's above.
    EXPECT_EQ(odd.rect, NRECT(-kMaxPixelCoord, kMaxPixelCoord, 5, -kMaxPixelCoord));
}

TEST_F(VectorObject, RasterMakersPlaceTheRasterAtTheOriginWithItsLevels)
{
    CImage1 bits;
    bits.Resize(20, 9);
    bits.Fill(0);
    bits.SetPixel(19, 8, 1);
    CMangaVector& object = Object();
    // A box from earlier use, which the raster maker must replace with the origin and the raster's
    // own size.
    object.rect.Set(50, 60, 1, 1);
    object.SetRasterImage1(bits, TMangaVectorKind::Text);
    EXPECT_EQ(object.prop.kind, TMangaVectorKind::Text);
    EXPECT_EQ(object.bpp, 1);
    EXPECT_EQ(object.rect, NRECT(0, 0, 20, 9));
    EXPECT_EQ(object.image1.GetPixel(19, 8), 1);
    EXPECT_EQ(object.image1.GetPixel(18, 8), 0);
    // Level 1 is half as wide, 20 / 2 = 10, so the maker has also built the reduced levels.
    EXPECT_EQ(object.mipmap1.Level(1)->Width(), 10);
    EXPECT_EQ(object.IconBpp(), 8);

    CImage32 colour(7, 3);
    colour.Fill(0x80102030u);
    // The same object goes from a 1-bit raster to a 32-bit one, so its depth, box and icon depth
    // must all follow the new raster.
    object.SetRasterImage32(colour, TMangaVectorKind::Image);
    EXPECT_EQ(object.bpp, 32);
    EXPECT_EQ(object.rect, NRECT(0, 0, 7, 3));
    EXPECT_EQ(object.image32.GetPixel(6, 2), 0x80102030u);
    EXPECT_EQ(object.IconBpp(), 32);

    const uint8_t bytes[] = { 1, 2, 3 };
    object.SetFileData(bytes, 3, "png");
    EXPECT_EQ(object.fileData, (std::vector<uint8_t> { 1, 2, 3 }));
    EXPECT_EQ(object.fileExtension, "png");
    // Attaching the file's bytes leaves the kind as the raster maker set it.
    EXPECT_EQ(object.prop.kind, TMangaVectorKind::Image);
}

TEST_F(VectorObject, BoundsByKind)
{
    struct Case {
        const char* what;
        std::function<void(CMangaVector&)> make;
        NRECT bounds;
    };
    const Case cases[] = {
        { "frame rectangle without its width", [](CMangaVector& o) { o.SetFrameRect(10, 20, 30, 40, 9); },
            NRECT(10, 20, 30, 40) },
        { "polyline grown by its width",
            [](CMangaVector& o) {
                // Coordinates are cut to ints first: x runs from 10 to 20, which is 11 pixels with
                // both ends counted. The width 3 is added on each side, giving x = 7 and 11 + 6 =
                // 17.
                o.SetPolyline({ { 10.7, 5.2 }, { 20.1, 8.9 } }, false, 1, 3);
            },
            NRECT(7, 2, 17, 10) },
        { "round polygon grown by an eighth",
            [](CMangaVector& o) {
                // The plain box is 81 x 41. An eighth of it, cut to 10 and 5, goes on each side: x
                // = 100 - 10 = 90, width 81 + 20 = 101, height 41 + 10 = 51.
                o.SetPolygon({ { 100, 200 }, { 180, 240 }, { 100, 240 } }, true, 1);
            },
            NRECT(90, 195, 101, 51) },
        { "sharp polygon",
            [](CMangaVector& o) {
                o.SetPolygon({ { 100, 200 }, { 180, 240 } }, false, 1);
            },
            NRECT(100, 200, 81, 41) },
        { "polygonal frame not grown",
            [](CMangaVector& o) {
                // The line width 4 plays no part: 5 to 9 gives 5 and 6 to 8 gives 3.
                o.SetFrame({ { 5, 6 }, { 9, 8 } }, 4);
            },
            NRECT(5, 6, 5, 3) },
        { "stroke grown by its width",
            [](CMangaVector& o) {
                // The width 2 is added on each side in full although the second point has pressure
                // 0: x = 5 - 2 = 3, width 5 + 4 = 9.
                o.SetStroke({ { 5, 6, 1 }, { 9, 8, 0 } }, 2, 0, true);
            },
            NRECT(3, 4, 9, 7) },
        { "guide covers the page", [](CMangaVector& o) { o.InitComicGuide("g"); }, NRECT(0, 0, 1000, 600) },
        { "empty polygon", [](CMangaVector& o) { o.SetPolygon({}, true, 1); }, NRECT(0, 0, 1, 1) },
        { "flat rectangle", [](CMangaVector& o) { o.SetRect(3, 4, 0, 5); }, NRECT(3, 4, 1, 5) },
        { "no kind", [](CMangaVector& o) { o.rect.Set(3, 4, 5, 6); }, NRECT(0, 0, 1, 1) },
    };
    // The last cases hold the lower limit: bounds are never expected below 1 x 1, even without
    // points or with a zero width. An object without a kind ignores its rectangle.
    for (const Case& c : cases) {
        CMangaVector& object = Object();
        c.make(object);
        EXPECT_EQ(object.GetBounds(), c.bounds) << c.what;
    }
}

TEST_F(VectorObject, RasterBoundsAreTheDrawnSize)
{
    // At 300 dpi on a 600 dpi page each image pixel covers two page pixels, so 100 x 50 becomes
    // 200 x 100.
    EXPECT_EQ(Image(100, 50, 300).GetBounds(), NRECT(0, 0, 200, 100));
    // A real ratio, not its integer part: 600 dpi in a 350-dpi page.
    doc.SetDPI(350);
    // The ratio is 350 / 600, so 120 becomes 70 and 60 becomes 35.
    EXPECT_EQ(Image(120, 60, 600).GetBounds(), NRECT(0, 0, 70, 35));
    // Back to the object's own 600 dpi, so that only zoom and repeats count below.
    doc.SetDPI(600);
    CMangaVector& zoomed = Image(10, 20, 600);
    zoomed.prop.zoomX = 1.0;
    zoomed.prop.zoomY = 2.0;
    zoomed.prop.repeatX = 3;
    zoomed.prop.repeatY = 0; // counts as once
    zoomed.SetPosition(7, 8);
    // Width is 10 x 1.0 x 3 = 30; height is 20 x 2.0 x 1 = 40.
    EXPECT_EQ(zoomed.GetBounds(), NRECT(7, 8, 30, 40));
    // An object dpi of 0 counts as 600.
    zoomed.prop.dpi = 0;
    EXPECT_EQ(zoomed.GetBounds(), NRECT(7, 8, 30, 40));
    // Zoom and repeats from a file may be huge or not numbers.
    zoomed.prop.repeatX = std::numeric_limits<int32_t>::max();
    zoomed.prop.zoomX = 1e9;
    zoomed.prop.zoomY = std::numeric_limits<double>::quiet_NaN();
    // The huge width stops at the limit, and a zoom that is not a number gives the least height,
    // 1.
    EXPECT_EQ(zoomed.GetBounds(), NRECT(7, 8, kMaxPixelCoord, 1));

    // Text: its zoom, no repeat, no resolution ratio.
    CMangaVector& text = Object();
    text.InitText("t");
    text.prop.dpi = 300;
    text.prop.zoomX = 1.5;
    text.prop.repeatX = 4;
    text.rect.Set(2, 3, 40, 10);
    // Width is 40 x 1.5 = 60. The 300 dpi would have doubled it and the repeat made it four times
    // as wide, had they counted.
    EXPECT_EQ(text.GetBounds(), NRECT(2, 3, 60, 10));
}

TEST_F(VectorObject, CentreAndHandles)
{
    CMangaVector& rect = Object();
    rect.SetRect(10, 20, 31, 41);
    double cx = 0.0;
    double cy = 0.0;
    rect.GetCenter(cx, cy);
    // The centre halves the size as an int: 10 + 31 / 2 = 25 and 20 + 41 / 2 = 40. The handles
    // below keep the half, 25.5 and 40.5.
    EXPECT_EQ(cx, 25.0);
    EXPECT_EQ(cy, 40.0);
    // Handles run clockwise on screen from the top left corner, corners at even indices and edge
    // middles at odd ones. The far edges are position plus size, 10 + 31 = 41, not the last pixel.
    const CVector2<double> handles[]
        = { { 10, 20 }, { 25.5, 20 }, { 41, 20 }, { 41, 40.5 }, { 41, 61 }, { 25.5, 61 }, { 10, 61 }, { 10, 40.5 } };
    ASSERT_EQ(CMangaVector::HandleCount(), 8);
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(rect.GetHandlePoint(i), handles[i]) << i;
    // An index outside 0 to 7 gives the origin.
    EXPECT_EQ(rect.GetHandlePoint(8), (CVector2<double> { 0, 0 }));
    EXPECT_EQ(rect.GetHandlePoint(-1), (CVector2<double> { 0, 0 }));

    // An image's handles span its size at the page's resolution and zoom.
    CMangaVector& image = Image(100, 50, 300);
    image.prop.zoomY = 0.5;
    image.SetPosition(4, 6);
    // Handle 4 is the bottom right corner: the drawn size is 200 x 100, the zoom halves the height
    // to 50, and the position adds 4 and 6.
    EXPECT_EQ(image.GetHandlePoint(4), (CVector2<double> { 204, 56 }));
}

TEST_F(VectorObject, PositionAndPointTurnsFollowTheKind)
{
    CMangaVector& rect = Object();
    rect.SetRect(1, 2, 3, 4);
    rect.SetPosition(-5, 7);
    EXPECT_EQ(rect.rect, NRECT(-5, 7, 3, 4));
    // A turn acts on point lists; a rectangle keeps its box whatever the angle.
    rect.TransformPoints(1.0, 0, 0);
    EXPECT_EQ(rect.rect, NRECT(-5, 7, 3, 4));

    CMangaVector& polygon = Object();
    polygon.SetPolygon({ { 10, 0 } }, false, 1);
    polygon.SetPosition(3, 3);
    // Setting a position leaves a polygon alone: its rectangle stays null, and the turn below
    // starts from the unmoved point (10, 0).
    EXPECT_EQ(polygon.rect, NRECT());
    // acos(0) is a quarter turn, which takes (10, 0) to (0, 10). The cosine is not exactly zero in
    // floating point, hence the tolerance.
    polygon.TransformPoints(std::acos(0.0), 0, 0);
    EXPECT_NEAR(polygon.points[0].x, 0.0, 1e-12);
    EXPECT_NEAR(polygon.points[0].y, 10.0, 1e-12);

    CMangaVector& stroke = Object();
    stroke.SetStroke({ { 12, 5, 0.25 } }, 1, 0, true);
    // Half a turn about (10, 5): the point lies 2 to the right of the centre and lands 2 to the
    // left, at 8. Pressure is not a coordinate and stays.
    stroke.TransformPoints(std::acos(-1.0), 10, 5);
    EXPECT_NEAR(stroke.strokePoints[0].x, 8.0, 1e-12);
    EXPECT_NEAR(stroke.strokePoints[0].y, 5.0, 1e-12);
    EXPECT_EQ(stroke.strokePoints[0].pressure, 0.25);
}

TEST_F(VectorObject, CopyTakesWhatTheKindUses)
{
    CMangaVector& source = Object();
    CImage32 colour(9, 4);
    colour.Fill(0xFF336699u);
    source.SetRasterImage32(colour, TMangaVectorKind::Image);
    source.SetPosition(30, 40);
    source.prop.name = "pic";
    source.prop.zoomX = 2.5;
    source.rotation = 0.25;
    source.dragRotation = 0.5;
    const uint8_t bytes[] = { 7, 8 };
    source.SetFileData(bytes, 2, "jpg");
    source.filler.AddGradient(1, 2, 0xFF000000u, 3, 4, 0xFFFFFFFFu, 0, 0, 0);
    source.icon.Resize(3, 2);
    source.icon.Fill(0xFF00FF00u);
    source.outlineCache.points = { { 1, 1 } };

    CMangaVector copy;
    // Stroke points already in the target show that copying an image does not clear what its kind
    // has no use for.
    copy.strokePoints = { { 1, 2, 3 } };
    // A second document tells the owner passed to CopyFrom from the source's own.
    CMangaEngine other { nullptr, &system };
    copy.CopyFrom(source, &other);
    EXPECT_EQ(copy.owner, &other);
    EXPECT_EQ(copy.prop.name, "pic");
    EXPECT_EQ(copy.prop.zoomX, 2.5);
    EXPECT_EQ(copy.rect, NRECT(30, 40, 9, 4));
    EXPECT_EQ(copy.rotation, 0.25);
    EXPECT_EQ(copy.dragRotation, 0.5);
    EXPECT_EQ(copy.bpp, 32);
    EXPECT_EQ(copy.image32.GetPixel(8, 3), 0xFF336699u);
    EXPECT_EQ(copy.mipmap32.Level(1)->GetPixel(0, 0), 0xFF336699u);
    EXPECT_EQ(copy.fileData, source.fileData);
    EXPECT_EQ(copy.fileExtension, "jpg");
    EXPECT_EQ(copy.filler.layers.GetCount(), 1);
    EXPECT_EQ(copy.icon.width, 3);
    EXPECT_EQ(copy.icon.GetPixel(2, 1), 0xFF00FF00u);
    // Working outlines are not copied; members of other kinds stay.
    EXPECT_TRUE(copy.outlineCache.points.empty());
    EXPECT_EQ(copy.strokePoints.size(), 1u);

    // A shape carries no raster to its copy: the old one stays.
    CMangaVector& shape = Object();
    shape.SetRect(1, 2, 3, 4);
    // Kind and box are overwritten, but the raster and file data of the earlier copy remain, so
    // stale pixels in an object say nothing about its present kind.
    copy.CopyFrom(shape, &doc);
    EXPECT_EQ(copy.prop.kind, TMangaVectorKind::Rect);
    EXPECT_EQ(copy.image32.GetPixel(8, 3), 0xFF336699u);
    EXPECT_EQ(copy.fileExtension, "jpg");
}

TEST_F(VectorObject, TextCopiesTakeTheRasterOfItsDepth)
{
    CMangaVector& source = Object();
    source.InitText("hello");
    // Fresh text starts at 32 bits and the 1-bit raster below changes that, so the copy has to
    // choose its raster by depth; the kind is Text either way.
    EXPECT_EQ(source.bpp, 32);
    CImage1 bits;
    bits.Resize(16, 8);
    bits.Fill(0);
    bits.SetPixel(3, 2, 1);
    source.SetRasterImage1(bits, TMangaVectorKind::Text);
    CMangaVector copy;
    copy.CopyFrom(source, &doc);
    EXPECT_EQ(copy.bpp, 1);
    EXPECT_EQ(copy.image1.GetPixel(3, 2), 1);
    EXPECT_EQ(copy.mipmap1.Level(1)->Width(), 8);
}

} // namespace
} // namespace kiln
