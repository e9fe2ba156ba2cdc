/*
 * Moves, scales, crops and rotates layers, then checks their size, their origin in prop.ofsx and
 * prop.ofsy, and where the content ended up. Raster cases paint a few pixels, run one operation
 * and read the bounds or single pixels back. For vector layers the work on objects goes through
 * the IVectorObjectOps of the document's system, so a recording version of it stands in and the
 * tests compare its list of calls. Operations that would give an impossible or oversized layer are
 * expected to change nothing.
 */
#include "engine/CMangaLayer.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorObjectOps.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

// A page of the given canvas size with one layer of the kind.
class LayerGeometryTest : public ::testing::Test {
protected:
    // The document is built with the address of the system, so the system has to come first.
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };

    // Each call makes a new canvas in the same document. Treat a reference from an earlier call as
    // stale; the tests finish with one layer before they ask for the next.
    CMangaLayer& NewLayer(int32_t w, int32_t h, TLayerKind kind = TLayerKind::Bits8)
    {
        doc.NewCanvas(w, h, kind);
        return *doc.GetActiveLayer();
    }
};

// Sets a w x h block of content at (x, y) in the layer's pixels of its kind.
void PaintBlock(CMangaLayer& layer, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Pixels are written straight into the tiles without refreshing any cache, which is enough
    // here because the tests read only base pixels and sizes. The values are fully opaque, so the
    // whole block counts as content. A vector layer is left untouched.
    for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i)
            switch (layer.kind) {
            case TLayerKind::Bits32:
                layer.pixels32.SetPixel(i, j, 0xFF000000u);
                break;
            case TLayerKind::Bits8:
                layer.pixels8.SetPixel(i, j, 255);
                break;
            case TLayerKind::Bits1:
                layer.pixels1.SetPixel(i, j, 1);
                break;
            case TLayerKind::Vector:
                break;
            }
}

// Gives the bounds of the content in layer coordinates, not canvas coordinates: add prop.ofsx and
// prop.ofsy for the place on the canvas. A vector layer yields a default NRECT.
NRECT ContentBounds(const CMangaLayer& layer)
{
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return layer.pixels32.GetOpaqueBounds();
    case TLayerKind::Bits8:
        return layer.pixels8.GetUsedRect();
    case TLayerKind::Bits1:
        return layer.pixels1.GetOpaqueBounds();
    case TLayerKind::Vector:
        break;
    }
    return NRECT();
}

TEST_F(LayerGeometryTest, ShiftAndFitPutsTheOriginOnTheTileGridAndCoversCanvasAndContent)
{
    // The first three numbers are the input, the last three the result. They are tied by layerX =
    // contentX + dx - originX, so the content keeps its place on the canvas whatever origin is
    // chosen.
    struct Case {
        const char* name;
        int32_t contentX, contentWidth, dx;
        int32_t originX, width, layerX;
    };
    // The origin is the content's left edge rounded down to a multiple of 128, but never right of
    // 0. Moved 10 left, the content starts at -10, so the origin is -128, the width 128 + 1000 =
    // 1128 and the content sits at 128 - 10 = 118. Moved to 300 with 900 pixels, it ends at 1200,
    // past the canvas, and the width follows. At -500 the origin is -512, which leaves the content
    // at 12.
    const Case cases[] = {
        { "moved 10 left", 0, 100, -10, -128, 1128, 118 },
        { "moved to 300, 900 wide", 0, 900, 300, 0, 1200, 300 },
        { "inside the canvas", 200, 100, 50, 0, 1000, 250 },
        { "wholly off to the left", 0, 100, -500, -512, 1512, 12 },
        { "a whole tile to the left", 0, 50, -128, -128, 1128, 0 },
    };
    for (TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 }) {
        for (const Case& c : cases) {
            CMangaLayer& layer = NewLayer(1000, 300, kind);
            PaintBlock(layer, c.contentX, 10, c.contentWidth, 20);
            // The vertical shift of 5 keeps the block inside the canvas, at rows 15 to 34, so the
            // vertical origin and the height stay the same in every case.
            layer.ShiftAndFit(c.dx, 5);
            const std::string name = std::string(c.name) + " / kind " + std::to_string(static_cast<int>(kind));
            EXPECT_EQ(layer.prop.ofsx, c.originX) << name;
            EXPECT_EQ(layer.prop.ofsy, 0) << name;
            EXPECT_EQ(layer.GetWidth(), c.width) << name;
            EXPECT_EQ(layer.GetHeight(), 300) << name;
            EXPECT_EQ(ContentBounds(layer), NRECT(c.layerX, 15, c.contentWidth, 20)) << name;
        }
    }
}

TEST_F(LayerGeometryTest, ShiftAndFitKeepsOnlyTheContentWhetherTilesMoveWholeOrNot)
{
    // Moved by whole tiles or by 3 pixels: colour under zero alpha beside the
    // content, and a filled tile's part beyond the old edge, are dropped.
    for (int32_t dx : { 128, 3 }) {
        CMangaLayer& layer = NewLayer(1000, 300, TLayerKind::Bits32);
        // Only the alpha decides what is content: the opaque pixel at 10 and the half transparent
        // one at 9 stay, while the white one at 11 has alpha 0. The expected bounds are therefore
        // 2 pixels wide and start at 9 + dx.
        layer.pixels32.SetPixel(10, 10, 0xFF010203u);
        layer.pixels32.SetPixel(11, 10, 0x00FFFFFFu);
        layer.pixels32.SetPixel(9, 10, 0x80FFFFFFu);
        layer.ShiftAndFit(dx, 0);
        EXPECT_EQ(layer.pixels32.GetOpaqueBounds(), NRECT(9 + dx, 10, 2, 1)) << dx;
        EXPECT_EQ(layer.pixels32.GetPixel(10 + dx, 10), 0xFF010203u) << dx;
        EXPECT_EQ(layer.pixels32.GetPixel(11 + dx, 10), 0u) << dx;
        // Shifted by 128 the content lies at 137 and 138, in the second tile; shifted by 3 it lies
        // at 12 and 13, in the first. Either way no emptied tile may be left behind.
        EXPECT_EQ(layer.pixels32.CountTiles(), 1) << dx;

        CMangaLayer& bits = NewLayer(1000, 300, TLayerKind::Bits1);
        // The layer is made smaller than both its canvas and one tile. After the shift it covers
        // the 1000 pixel canvas again, yet its content must still measure 100 x 100.
        bits.pixels1.Resize(100, 100);
        bits.pixels1.Fill(1);
        bits.ShiftAndFit(dx, 0);
        EXPECT_EQ(bits.GetWidth(), 1000) << dx;
        EXPECT_EQ(bits.pixels1.GetOpaqueBounds(), NRECT(dx, 0, 100, 100)) << dx;
    }
}

TEST_F(LayerGeometryTest, ShiftAndFitLeavesEmptyAndOversizedLayersAlone)
{
    CMangaLayer& layer = NewLayer(300, 200, TLayerKind::Bits32);
    // Neither offset is a multiple of 128, so any refit would change them and be noticed.
    layer.prop.ofsx = 5;
    layer.prop.ofsy = -7;
    layer.ShiftAndFit(-40, 0);
    EXPECT_EQ(layer.prop.ofsx, 5);
    EXPECT_EQ(layer.prop.ofsy, -7);
    EXPECT_EQ(layer.GetWidth(), 300);

    // All-zero tiles are no content either.
    CMangaLayer& values = NewLayer(300, 200, TLayerKind::Bits8);
    // Writing a value and then 0 leaves an allocated tile with nothing in it, which must count as
    // empty just like a layer without tiles.
    values.pixels8.SetPixel(150, 150, 4);
    values.pixels8.SetPixel(150, 150, 0);
    values.prop.ofsx = 3;
    values.ShiftAndFit(-40, 0);
    EXPECT_EQ(values.prop.ofsx, 3);

    // A full-size canvas has no room for the padding on the left.
    CMangaLayer& full = NewLayer(kMaxImageSide, 10, TLayerKind::Bits1);
    full.pixels1.SetPixel(0, 0, 1);
    // The content would start at -10 and need an origin of -128, making the layer 128 pixels wider
    // than the limit. The shift is refused as a whole, so even the pixel stays put.
    full.ShiftAndFit(-10, 0);
    EXPECT_EQ(full.prop.ofsx, 0);
    EXPECT_EQ(full.GetWidth(), kMaxImageSide);
    EXPECT_EQ(full.pixels1.GetPixel(0, 0), 1);
}

TEST_F(LayerGeometryTest, ScaleWithResizeTakesTheScaledSizeAndOrigin)
{
    CMangaLayer& layer = NewLayer(1001, 600);
    layer.prop.ofsx = -128;
    PaintBlock(layer, 400, 200, 10, 10);
    layer.Scale(0.5, 0.5, true, nullptr);
    // 1001 * 0.5 is 500.5, which becomes 501: the half pixel is not cut off. The origin of -128
    // becomes -64, so scaling does not keep it on the tile grid.
    EXPECT_EQ(layer.GetWidth(), 501);
    EXPECT_EQ(layer.GetHeight(), 300);
    EXPECT_EQ(layer.prop.ofsx, -64);
    EXPECT_EQ(layer.vectorWidth, 501);
    // The block at 400 to 409 shrinks to about 200 to 204. The next check reads a point inside the
    // old block, which must be empty now.
    EXPECT_EQ(layer.pixels8.GetPixel(202, 102), 255);
    EXPECT_EQ(layer.pixels8.GetPixel(404, 204), 0);
    EXPECT_EQ(layer.pixels1.Width(), 501); // the halftone preview follows
}

TEST_F(LayerGeometryTest, ScaleWithoutResizeKeepsTheSizeWithThePictureTopLeft)
{
    CMangaLayer& layer = NewLayer(1000, 600);
    PaintBlock(layer, 400, 200, 10, 10);
    layer.Scale(0.5, 0.5, false, nullptr);
    EXPECT_EQ(layer.GetWidth(), 1000);
    EXPECT_EQ(layer.GetHeight(), 600);
    EXPECT_EQ(layer.pixels8.GetPixel(202, 102), 255);
    EXPECT_EQ(layer.pixels8.GetPixel(404, 204), 0);
    // Enlarging grows it all the same.
    layer.Scale(1.5, 1.0, false, nullptr);
    // The layer still has its full width of 1000 after the first call, so the result is 1000 * 1.5
    // = 1500.
    EXPECT_EQ(layer.GetWidth(), 1500);
}

TEST_F(LayerGeometryTest, ScaleRefusesFactorsWithoutAPictureAndKeepsASideOfOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The factor 1000 is finite but would make the layer 100,000 pixels wide or 80,000 high,
    // beyond the size limit. Each factor is tried on both axes, once with and once without
    // resizing, and no call may touch the size, origin or pixels.
    for (double f : { 0.0, -0.5, nan, inf, 1000.0 }) {
        CMangaLayer& layer = NewLayer(100, 80);
        layer.prop.ofsx = -128;
        PaintBlock(layer, 1, 1, 1, 1);
        layer.Scale(f, 1.0, true, nullptr);
        layer.Scale(1.0, f, false, nullptr);
        EXPECT_EQ(layer.GetWidth(), 100) << f;
        EXPECT_EQ(layer.GetHeight(), 80) << f;
        EXPECT_EQ(layer.prop.ofsx, -128) << f;
        EXPECT_EQ(layer.pixels8.GetPixel(1, 1), 255) << f;
    }
    CMangaLayer& layer = NewLayer(10, 10);
    // 10 * 0.01 is 0.1 pixel. A valid factor never yields a side of 0; the side stops at 1.
    layer.Scale(0.01, 0.01, true, nullptr);
    EXPECT_EQ(layer.GetWidth(), 1);
    EXPECT_EQ(layer.GetHeight(), 1);
}

// Records the object operations the layer asks for.
class RecordingOps : public IVectorObjectOps {
public:
    // Holds the calls in the order they were made, so the comparisons also check the sequence.
    // Numbers go through std::to_string, which prints six decimals: 2.0 appears as 2.000000.
    std::vector<std::string> calls;
    void Scale(CMangaVector& o, double sx, double sy, bool keep) override
    {
        calls.push_back(
            o.prop.name + " scale " + std::to_string(sx) + " " + std::to_string(sy) + (keep ? " keep" : ""));
    }
    void Move(CMangaVector& o, double dx, double dy) override
    {
        calls.push_back(o.prop.name + " move " + std::to_string(dx) + " " + std::to_string(dy));
    }
    void ResetIcon(CMangaVector& o) override { calls.push_back(o.prop.name + " reset icon"); }
    void UpdateIcon(CMangaVector& o) override { calls.push_back(o.prop.name + " update icon"); }
    std::string FontName(const CMangaVector&) override { return {}; }
};

class LayerGeometryOpsTest : public LayerGeometryTest {
protected:
    RecordingOps ops;
    CMangaSystem withOps { nullptr, &ops };
    // The page is made with settings that carry the recording operations.
    void SetUp() override { doc.system = &withOps; }

    // Each object is inserted at the current count, that is at the end, so the objects and the
    // recorded calls follow the order of the names.
    CMangaLayer& VectorLayer(std::initializer_list<const char*> names)
    {
        CMangaLayer& layer = NewLayer(400, 300, TLayerKind::Vector);
        for (const char* name : names)
            doc.AddVectorObject(&layer, layer.vectors.objects.GetCount())->prop.name = name;
        return layer;
    }
};

TEST_F(LayerGeometryOpsTest, VectorLayersScaleTheirObjectsAndKeepTheirNominalSize)
{
    CMangaLayer& empty = NewLayer(400, 300, TLayerKind::Vector);
    empty.Scale(2.0, 2.0, true, nullptr);
    EXPECT_EQ(empty.vectorWidth, 400);
    EXPECT_EQ(empty.vectorHeight, 300);

    CMangaLayer& layer = VectorLayer({ "a", "b" });
    layer.Scale(2.0, 0.5, true, nullptr);
    EXPECT_EQ(layer.vectorWidth, 400);
    EXPECT_EQ(ops.calls, (std::vector<std::string> { "a scale 2.000000 0.500000", "b scale 2.000000 0.500000" }));

    ops.calls.clear();
    // With both flags set only the active object, b, is scaled, and the operation receives its
    // keep flag. The Scale call above went to both objects without it.
    layer.vectors.SetActive(1);
    layer.ScaleVectors(3.0, 3.0, true, true);
    EXPECT_EQ(ops.calls, (std::vector<std::string> { "b scale 3.000000 3.000000 keep" }));
}

TEST_F(LayerGeometryOpsTest, SetCanvasRectRebasesPixelsAndObjects)
{
    CMangaLayer& layer = NewLayer(1000, 800, TLayerKind::Bits32);
    layer.pixels32.SetPixel(100, 50, 0xFF336699u);
    layer.pixels32.SetPixel(99, 50, 0xFF000000u); // cut off
    // The rectangle's corner becomes the new origin: the pixel at (100, 50) lands on (0, 0), while
    // the one at x 99 falls off the left edge.
    layer.SetCanvasRect(NRECT(100, 50, 800, 600));
    EXPECT_EQ(layer.GetWidth(), 800);
    EXPECT_EQ(layer.GetHeight(), 600);
    EXPECT_EQ(layer.prop.ofsx, 0);
    EXPECT_EQ(layer.vectorWidth, 800);
    EXPECT_EQ(layer.pixels32.GetPixel(0, 0), 0xFF336699u);
    EXPECT_EQ(layer.pixels32.GetOpaqueBounds(), NRECT(0, 0, 1, 1));

    // An origin outside the canvas counts.
    CMangaLayer& moved = NewLayer(1000, 800, TLayerKind::Bits1);
    moved.prop.ofsx = -128;
    moved.pixels1.SetPixel(130, 0, 1);
    // The pixel at 130 in the layer is at 130 - 128 = 2 on the canvas, and that is where it must
    // end up once the offset is gone.
    moved.SetCanvasRect(NRECT(0, 0, 10, 10));
    EXPECT_EQ(moved.pixels1.GetOpaqueBounds(), NRECT(2, 0, 1, 1));

    CMangaLayer& vectors = VectorLayer({ "a" });
    // The object moves by the negated corner. Its icon is reset and then redrawn, after the move,
    // so that it shows the new position.
    vectors.SetCanvasRect(NRECT(100, 50, 800, 600));
    EXPECT_EQ(vectors.vectorWidth, 800);
    EXPECT_EQ(
        ops.calls, (std::vector<std::string> { "a move -100.000000 -50.000000", "a reset icon", "a update icon" }));
}

TEST_F(LayerGeometryTest, RotateKeepsTheCentreAndRefitsTheLayer)
{
    CMangaLayer& layer = NewLayer(200, 100, TLayerKind::Bits1);
    layer.pixels1.SetPixel(10, 10, 1);
    layer.Rotate(std::numbers::pi, true, nullptr);
    EXPECT_EQ(layer.prop.ofsx, 0);
    EXPECT_EQ(layer.prop.ofsy, 0);
    EXPECT_EQ(layer.GetWidth(), 200);
    EXPECT_EQ(layer.GetHeight(), 100);
    // A half turn about the centre (100, 50) maps the pixel's coordinates to 200 - 10 = 190 and
    // 100 - 10 = 90.
    EXPECT_EQ(layer.pixels1.GetOpaqueBounds(), NRECT(190, 90, 1, 1));
}

TEST_F(LayerGeometryTest, QuarterTurnsCopyPixelsAndOtherAnglesBlendWhenAsked)
{
    // A solid block: copied pixels stay 0 or 255, blended edges fall between.
    const auto partial = [](const CMangaLayer& layer) {
        int32_t count = 0;
        for (int32_t y = 0; y < layer.GetHeight(); ++y)
            for (int32_t x = 0; x < layer.GetWidth(); ++x) {
                const uint8_t v = layer.pixels8.GetPixel(x, y);
                count += v != 0 && v != 255 ? 1 : 0;
            }
        return count;
    };
    CMangaLayer& quarter = NewLayer(300, 300);
    PaintBlock(quarter, 100, 120, 50, 30);
    // Blending is asked for here too, but a quarter turn must copy pixels unchanged and only swap
    // the block's sides, from 50 x 30 to 30 x 50.
    quarter.Rotate(std::numbers::pi / 2, true, nullptr);
    EXPECT_EQ(partial(quarter), 0);
    const NRECT turned = quarter.pixels8.GetUsedRect();
    EXPECT_EQ(turned.width, 30);
    EXPECT_EQ(turned.height, 50);

    CMangaLayer& smooth = NewLayer(300, 300);
    PaintBlock(smooth, 100, 120, 50, 30);
    smooth.Rotate(0.1, true, nullptr);
    EXPECT_GT(partial(smooth), 0);

    CMangaLayer& sharp = NewLayer(300, 300);
    PaintBlock(sharp, 100, 120, 50, 30);
    sharp.Rotate(0.1, false, nullptr);
    EXPECT_EQ(partial(sharp), 0);
    // No partial values would also be the result if nothing had turned, so the changed bounds show
    // that the rotation took place.
    EXPECT_NE(sharp.pixels8.GetUsedRect(), NRECT(100, 120, 50, 30));
}

TEST_F(LayerGeometryTest, RotateRefusesNonFiniteAnglesAndOversizedResults)
{
    for (double angle : { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() }) {
        CMangaLayer& layer = NewLayer(200, 100);
        PaintBlock(layer, 10, 10, 1, 1);
        layer.Rotate(angle, true, nullptr);
        EXPECT_EQ(layer.GetWidth(), 200);
        EXPECT_EQ(layer.pixels8.GetPixel(10, 10), 255);
    }
    // A full-size layer turned 45 degrees would need about 46,300 pixels a
    // side.
    CMangaLayer& full = NewLayer(kMaxImageSide, kMaxImageSide, TLayerKind::Bits1);
    full.pixels1.SetPixel(5, 5, 1);
    full.Rotate(std::numbers::pi / 4, false, nullptr);
    EXPECT_EQ(full.GetWidth(), kMaxImageSide);
    EXPECT_EQ(full.pixels1.GetPixel(5, 5), 1);

    CMangaLayer& vector = NewLayer(200, 100, TLayerKind::Vector);
    // Rotating a vector layer must leave its nominal size alone.
    vector.Rotate(1.0, true, nullptr);
    EXPECT_EQ(vector.vectorWidth, 200);
}

} // namespace
} // namespace kiln
