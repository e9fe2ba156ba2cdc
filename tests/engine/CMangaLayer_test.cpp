/*
 * Checks how a layer keeps its properties, pixels, vector objects, halftone screen and histograms
 * in step when they are set, copied or moved. Most tests build a bare layer and set its fields
 * directly, with AddObject filling the vector ones. Rendering tests go through a document:
 * RecordingRenderer is handed to CMangaSystem, the engine receives that system, and the layer's
 * draw requests end up in the recorder's list. Shift state lives in a key table outside the layer,
 * so the tests that press the key share a fixture that clears it.
 */
#include "engine/CMangaLayer.h"

#include <vector>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/IVectorRenderer.h"
#include "engine/TVectorRenderParam.h"
#include "platform/KeyState.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(CMangaLayer, NewLayerIsAnEmptyVisible32BitLayer)
{
    const CMangaLayer layer;
    EXPECT_EQ(layer.kind, TLayerKind::Bits32);
    EXPECT_EQ(layer.GetWidth(), 0);
    EXPECT_TRUE(layer.prop.visible);
    EXPECT_EQ(layer.prop.alpha, 255);
    EXPECT_EQ(layer.prop.color, 0xff000000u);
    EXPECT_EQ(layer.prop.mode, TLayerBlendMode::Normal);
    EXPECT_EQ(layer.prop.halftoneLine, 60);
    EXPECT_EQ(layer.group, -1);
    EXPECT_EQ(layer.id, 0);
    EXPECT_EQ(layer.vectorWidth, 1);
    EXPECT_EQ(layer.vectorHeight, 1);
    // Addresses are compared, not contents: each mipmap has to be based on the image inside this
    // same layer.
    EXPECT_EQ(layer.mipmap32.Base(), &layer.pixels32);
    EXPECT_EQ(layer.mipmap1.Base(), &layer.pixels1);
}

TEST(CMangaLayer, BlendModesMapToTheirPixelOperations)
{
    struct Case {
        uint8_t mode;
        BltOp opaque, alpha;
    };
    CMangaLayer layer;
    // Mode 200 is no listed blend mode and falls back to the Normal pair. In these cases Normal is
    // also the mode whose opaque and alpha operations differ, so both getters are checked for each
    // mode.
    for (const Case& c : { Case { 0, BltOp::Normal, BltOp::NormalAlpha }, Case { 1, BltOp::Multiply, BltOp::Multiply },
             Case { 2, BltOp::Add, BltOp::Add }, Case { 3, BltOp::Inverse, BltOp::Inverse },
             Case { 200, BltOp::Normal, BltOp::NormalAlpha } }) {
        layer.prop.mode = static_cast<TLayerBlendMode>(c.mode);
        EXPECT_EQ(layer.GetBlendOp(), c.opaque) << int { c.mode };
        EXPECT_EQ(layer.GetBlendOpAlpha(), c.alpha) << int { c.mode };
    }
}

TEST(CMangaLayer, OffsetIsTileAlignedOnMultiplesOf128)
{
    struct Case {
        int32_t x, y;
        bool aligned;
    };
    CMangaLayer layer;
    // Both axes must be multiples of 128: 64 fails in x and -1 fails in y, while -256 is -2 * 128
    // and 384 is 3 * 128. The last case is the smallest int32_t, -2^31, itself a multiple of 128;
    // it is spelled as a subtraction because 2147483648 does not fit an int.
    for (const Case& c :
        { Case { -256, 384, true }, Case { 64, 0, false }, Case { 0, -1, false }, Case { -2147483647 - 1, 0, true } }) {
        layer.prop.ofsx = c.x;
        layer.prop.ofsy = c.y;
        EXPECT_EQ(layer.IsOffsetTileAligned(), c.aligned) << c.x << ", " << c.y;
    }
}

// Shift is read from the key table at the moment of the call.
class ShiftLock : public ::testing::Test {
protected:
    // The key table outlives the test, and a Shift key left down would constrain SetMove in
    // whatever runs next.
    void TearDown() override { ClearKeyState(); }
};

TEST_F(ShiftLock, KeepsOnlyTheLongerAxisWhileShiftIsDown)
{
    struct Case {
        double dx, dy;
        bool shift;
        double wantX, wantY;
    };
    CMangaLayer layer;
    // Lengths are compared without their sign: -11 beats 10, so x becomes 0, and -12 beats 11, so
    // y does. On a tie, as with 10 and -10, both axes stay. The last case repeats the second with
    // Shift up and keeps both values.
    for (const Case& c : { Case { 10, -10, true, 10, -10 }, Case { 10, -11, true, 0.0, -11 },
             Case { -12, 11, true, -12, 0.0 }, Case { 10, -11, false, 10, -11 } }) {
        SetKeyDown(VK_SHIFT, c.shift);
        layer.SetMove(c.dx, c.dy);
        EXPECT_EQ(layer.GetMoveX(), c.wantX) << c.dx << ", " << c.dy << " shift " << c.shift;
        EXPECT_EQ(layer.GetMoveY(), c.wantY) << c.dx << ", " << c.dy << " shift " << c.shift;
    }
    SetKeyDown(VK_SHIFT, false);
    layer.SetMove(1, 2);
    // AddMove adds to the stored move: 1 + 0.5 gives 1.5 and 2 - 4 gives -2.
    layer.AddMove(0.5, -4);
    EXPECT_EQ(layer.GetMoveX(), 1.5);
    EXPECT_EQ(layer.GetMoveY(), -2.0);
}

// Appends an object at the end of the layer's list and gives it the layer's owner, a rectangle,
// and two points at opposite corners of that rectangle. The layer must still have room, because
// InsertNew returns null at capacity.
CMangaVector& AddObject(CMangaLayer& layer, TMangaVectorKind kind, double x, double y, double w, double h)
{
    CMangaVector* object = layer.vectors.InsertNew(layer.vectors.objects.GetCount());
    object->owner = layer.owner;
    object->prop.kind = kind;
    // The casts cut off fractions while the points keep them, so callers pass whole numbers to
    // make both describe the same box.
    object->rect.Set(
        static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w), static_cast<int32_t>(h));
    object->points = { { x, y }, { x + w, y + h } };
    return *object;
}

TEST(CMangaLayer, CopyOfAFullVectorLayerKeepsObjectsAndFlags)
{
    CMangaSystem system;
    CMangaEngine doc(nullptr, &system);
    CMangaLayer source;
    source.kind = TLayerKind::Vector;
    // Set to something other than 0 so that the check on the copy proves this count is not carried
    // over.
    source.vectorCount = 1024;
    source.prop.name = "线稿";
    for (int32_t i = 0; i < CMangaLayer::kMaxVectors; ++i)
        AddObject(source, TMangaVectorKind::Rect, i, 0, 1, 1);
    ASSERT_EQ(source.vectors.InsertNew(0), nullptr) << "1024 is the capacity";
    // Flagging every third object makes a lost or shifted flag show up as a mismatch at some
    // index.
    for (int32_t i = 0; i < CMangaLayer::kMaxVectors; ++i)
        source.vectors.flags.SetAt(i, i % 3 == 0);

    CMangaLayer copy;
    copy.CopyProperties(source, &doc);
    ASSERT_EQ(copy.vectors.objects.GetCount(), 1024);
    ASSERT_EQ(copy.vectors.flags.GetCount(), 1024);
    for (int32_t i = 0; i < 1024; ++i) {
        EXPECT_EQ(*copy.vectors.flags.Get(i), i % 3 == 0) << i;
        // The copy must hold objects of its own; shared pointers would let an edit in one layer
        // change the other.
        EXPECT_NE(copy.vectors.objects.Get(i), source.vectors.objects.Get(i));
    }
    // AddObject placed object i at x = i, so x also proves that the order survived.
    EXPECT_EQ(copy.vectors.objects.Get(500)->rect.x, 500);
    // Copied objects belong to the document passed to CopyProperties, not to the source's owner.
    EXPECT_EQ(copy.vectors.objects.Get(500)->owner, &doc);
    EXPECT_EQ(copy.vectors.objects.GetCurrentIndex(), 1023);
    EXPECT_EQ(copy.vectorCount, 0);
    EXPECT_EQ(copy.prop.name, "线稿");
    EXPECT_EQ(copy.owner, &doc);
}

TEST(CMangaLayer, CopyFromTakesPixelsLevelsAndSizeButNotTheChangeMark)
{
    CMangaLayer source;
    source.pixels32.Resize(300, 200);
    // The levels are sized after the base image and rebuilt after the pixel is set, so level 1
    // already reflects that pixel when it is copied.
    source.mipmap32.Resize();
    source.pixels32.SetPixel(5, 5, 0xff112233);
    source.mipmap32.Rebuild();
    source.id = 7;
    source.group = 2;
    source.MarkChanged();

    CMangaLayer copy;
    copy.CopyFrom(source, nullptr);
    EXPECT_TRUE(test::SamePixels(copy.pixels32, source.pixels32));
    EXPECT_TRUE(test::SamePixels(*copy.mipmap32.Level(1), *source.mipmap32.Level(1)));
    // The source's vectorWidth is not assigned in this test, so 300 comes from the width of its
    // pixel image.
    EXPECT_EQ(copy.vectorWidth, 300);
    EXPECT_EQ(copy.id, 7);
    EXPECT_EQ(copy.group, 2);
    EXPECT_FALSE(copy.IsChanged());
    // UpdateHistogram was not called on the source, so the count of its one red value 0x11 is made
    // for the copy. That fits the dropped change mark: the copy's histogram is already current.
    EXPECT_EQ(copy.valueHistogram[0x11], 1u);
}

TEST(CMangaLayer, CopyOfAHalftoneLayerBuildsTheScreenForTheNewResolution)
{
    CMangaSystem system;
    CMangaEngine at600(nullptr, &system);
    CMangaEngine at300(nullptr, &system);
    at300.SetDPI(300);
    CMangaLayer source;
    // The owner comes before SetHalftone because the screen is built for the owner's resolution.
    source.owner = &at600;
    source.kind = TLayerKind::Bits8;
    source.pixels8.Resize(64, 64);
    source.SetHalftone(1, 60, true);
    const int32_t cell600 = source.halftone.GetCellWidth();

    CMangaLayer copy;
    copy.CopyFrom(source, &at300);
    EXPECT_TRUE(copy.halftone.IsBuilt());
    EXPECT_LT(copy.halftone.GetCellWidth(), cell600);
    // A layer screened directly under the 300 dpi document gives the expected cell width, which
    // shows that the copy builds its screen from the new owner instead of keeping the source's
    // cells.
    CMangaLayer reference;
    reference.owner = &at300;
    reference.kind = TLayerKind::Bits8;
    reference.SetHalftone(1, 60, true);
    EXPECT_EQ(copy.halftone.GetCellWidth(), reference.halftone.GetCellWidth());
}

TEST(CMangaLayer, HalftoneLinesStayAtLeastFive)
{
    CMangaLayer layer;
    layer.kind = TLayerKind::Bits8;
    // The line count is raised from 3 to 5 and stored even though these arguments build no screen.
    layer.SetHalftone(0, 3, false);
    EXPECT_EQ(layer.prop.halftoneLine, 5);
    EXPECT_FALSE(layer.halftone.IsBuilt());
}

TEST(CMangaLayer, SelectedCenterCountsOnlyPointBasedObjects)
{
    CMangaLayer layer;
    layer.kind = TLayerKind::Vector;
    AddObject(layer, TMangaVectorKind::Text, 0, 0, 10, 10);
    AddObject(layer, TMangaVectorKind::Text, 50, 50, 10, 10);
    layer.vectors.flags.SetAt(0, true);
    layer.vectors.flags.SetAt(1, true);
    // Starting at 1 shows that both outputs are overwritten with 0 when no selected object counts.
    double x = 1, y = 1;
    EXPECT_EQ(layer.GetSelectedCenter(x, y), 0);
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    layer.RotateSelected(0.5, 0, 0);
    // A text object records the angle in dragRotation, but its points are not turned.
    EXPECT_EQ(layer.vectors.objects.Get(0)->dragRotation, 0.5);
    EXPECT_EQ(layer.vectors.objects.Get(0)->points[1].x, 10.0) << "text keeps its geometry";

    AddObject(layer, TMangaVectorKind::Poly, 0, 0, 10, 10);
    AddObject(layer, TMangaVectorKind::Line, 20, 40, 20, 0);
    AddObject(layer, TMangaVectorKind::Frame, 1000, 1000, 10, 10); // not selected
    // Selects objects 0 to 3. The two texts are skipped, the polygon's centre is (5, 5) and the
    // line's is (30, 40), so the mean is (17.5, 22.5) over two objects. The far frame would shift
    // it visibly if it were counted.
    for (int32_t i = 0; i < 5; ++i)
        layer.vectors.flags.SetAt(i, i < 4);
    EXPECT_EQ(layer.GetSelectedCenter(x, y), 2);
    EXPECT_EQ(x, (5.0 + 30.0) / 2);
    EXPECT_EQ(y, (5.0 + 40.0) / 2);

    const double halfTurn = 3.141592653589793;
    layer.RotateSelected(halfTurn, 5, 5);
    const CMangaVector& poly = *layer.vectors.objects.Get(2);
    // Half a turn about (5, 5) takes (10, 10) to (0, 0). The angle is only a double close to pi,
    // hence the tolerance.
    EXPECT_NEAR(poly.points[1].x, 0.0, 1e-9);
    EXPECT_NEAR(poly.points[1].y, 0.0, 1e-9);
    EXPECT_EQ(layer.vectors.objects.Get(4)->dragRotation, 0.0);

    CMangaLayer raster;
    EXPECT_EQ(raster.GetSelectedCenter(x, y), 0);
}

// Stands in for the vector objects' renderer and records what it is asked.
class RecordingRenderer : public IVectorRenderer {
public:
    // One recorded request. The parameters are copied, so they can be read after Render returns,
    // while the object pointer is valid only as long as the layer keeps that object.
    struct Call {
        CMangaVector* object;
        TVectorRenderParam param;
        int32_t targetWidth;
    };
    std::vector<Call> calls;
    void Render(CMangaVector& object, CImage32& target, const TVectorRenderParam& param) override
    {
        calls.push_back({ &object, param, target.width });
        // Marks the target with one opaque black pixel, so a test can tell which image was drawn
        // into.
        target.SetPixel(0, 0, 0xff000000);
    }
};

class VectorRendering : public ::testing::Test {
protected:
    // Declared before the system, which stores its address: members are built in this order and
    // destroyed in reverse, so the renderer outlives its user.
    RecordingRenderer renderer;
    CMangaSystem system { &renderer, nullptr };
};

TEST_F(VectorRendering, VectorCacheDrawsVisibleObjectsAtTheCacheScale)
{
    CMangaEngine doc(nullptr, &system);
    doc.NewCanvas(400, 300, TLayerKind::Vector);
    CMangaLayer& layer = *doc.GetActiveLayer();
    layer.prop.aa = 2;
    AddObject(layer, TMangaVectorKind::Rect, 0, 0, 5, 5);
    AddObject(layer, TMangaVectorKind::Rect, 0, 0, 5, 5).prop.visible = false;
    // Drops requests made while the document was set up, leaving those caused by the new preview
    // size.
    renderer.calls.clear();
    doc.SetPreviewSize(100, 75); // scale 1/4: a 100 x 75 cache

    // Two objects but one call: the invisible one does not reach the renderer.
    ASSERT_EQ(renderer.calls.size(), 1u);
    const RecordingRenderer::Call& call = renderer.calls[0];
    EXPECT_EQ(call.object, layer.vectors.objects.Get(0));
    EXPECT_EQ(call.targetWidth, 100);
    EXPECT_EQ(call.param.scaleX, 0.25);
    EXPECT_EQ(call.param.scaleY, 0.25);
    EXPECT_EQ(call.param.offsetX, 0.0);
    EXPECT_EQ(call.param.antialias, 2);
    // The parameter's default is false, so the cache has to ask for output mode explicitly.
    EXPECT_TRUE(call.param.outputMode);
    EXPECT_EQ(call.param.editedPoint, -1);
    EXPECT_EQ(layer.vectorCache.GetPixel(0, 0), 0xff000000u);
}

TEST_F(VectorRendering, LeavingAChangedVectorLayerRendersItAgain)
{
    CMangaEngine doc(nullptr, &system);
    doc.NewCanvas(400, 300, TLayerKind::Vector);
    // This reference is used after InsertLayer, so the test relies on a layer keeping its address
    // when the list grows.
    CMangaLayer& vectors = *doc.GetActiveLayer();
    AddObject(vectors, TMangaVectorKind::Rect, 0, 0, 5, 5);
    doc.InsertLayer(1, TLayerKind::Bits32);
    doc.SetActiveLayer(0);
    renderer.calls.clear();
    // Marked after the recorder is emptied, so the calls found below come from leaving the layer.
    vectors.MarkChanged();
    doc.SetActiveLayer(1);
    EXPECT_FALSE(vectors.IsChanged());
    EXPECT_FALSE(renderer.calls.empty());
}

TEST(TVectorRenderParam, DefaultsDrawAtCanvasPositionAndOffsetsFollowScaling)
{
    TVectorRenderParam param;
    EXPECT_EQ(param.TargetX(100), 100.0);
    EXPECT_EQ(param.antialias, 0);
    EXPECT_FALSE(param.outputMode);
    EXPECT_EQ(param.editedPoint, -1);
    param.scaleX = param.scaleY = 0.5;
    param.offsetX = 10;
    param.offsetY = 20;
    // Scaling comes first, then the offset: 100 * 0.5 + 10 = 60. Adding the offset first would
    // give 55.
    EXPECT_EQ(param.TargetX(100), 60.0);
    EXPECT_EQ(param.TargetY(100), 70.0);
}

TEST(CMangaLayer, HistogramCountsAllocatedTilesByKind)
{
    CMangaLayer layer;
    layer.pixels32.Resize(300, 200);
    layer.pixels32.SetPixel(1, 1, 0xff102030);
    layer.pixels32.SetPixel(2, 1, 0x00ffffff); // transparent: not counted
    layer.UpdateHistogram();
    // The value histogram takes the three colour channels together, so one opaque pixel adds three
    // counts.
    EXPECT_EQ(layer.valueHistogram[0x10] + layer.valueHistogram[0x20] + layer.valueHistogram[0x30], 3u);
    EXPECT_EQ(layer.channelHistograms[0][0x10], 1u);
    EXPECT_EQ(layer.channelHistograms[2][0x30], 1u);
    EXPECT_EQ(layer.channelHistograms[0][0xff], 0u);

    // The layer holds both images at once; kind decides which one is counted.
    layer.kind = TLayerKind::Bits8;
    layer.pixels8.Resize(300, 200);
    layer.pixels8.SetPixel(0, 0, 200);
    layer.UpdateHistogram();
    EXPECT_EQ(layer.valueHistogram[200], 1u);
    // One 128 x 128 tile is allocated, so it adds 16383 zeros beside the one 200. The rest of the
    // 300 x 200 image has no tiles and adds none.
    EXPECT_EQ(layer.valueHistogram[0], 128u * 128u - 1) << "zeros of the allocated tile count";
    EXPECT_EQ(layer.channelHistograms[0][0x10], 0u);
}

// A deferred count keeps the old histograms until the first read, which
// counts the pixels as they are then, once; the change flag drops at once.
TEST(CMangaLayer, DeferredHistogramIsCountedOnFirstRead)
{
    CMangaLayer layer;
    layer.pixels32.Resize(300, 200);
    // Red and green are both 0x0a, so each such pixel adds 2 to value 10 and 1 to value 200.
    layer.pixels32.SetPixel(1, 1, 0xff0a0ac8);
    layer.UpdateHistogram();
    layer.pixels32.SetPixel(130, 2, 0x800a0ac8);
    layer.pixels32.SetPixel(131, 2, 0x40ff1020);
    layer.MarkChanged();
    layer.DeferHistogram();
    EXPECT_FALSE(layer.IsChanged());
    EXPECT_EQ(layer.valueHistogram[10], 2u) << "the old count until a read";
    // Set after the deferral but before the count, so it must be included: three such pixels give
    // 6 at value 10. The half-transparent one counts in full.
    layer.pixels32.SetPixel(4, 3, 0xff0a0ac8);
    layer.SettleHistogram();
    EXPECT_FALSE(layer.IsHistogramOwed());
    EXPECT_EQ(layer.valueHistogram[10], 6u);
    EXPECT_EQ(layer.valueHistogram[200], 3u);
    EXPECT_EQ(layer.valueHistogram[0xff] + layer.valueHistogram[0x10] + layer.valueHistogram[0x20], 3u);
    EXPECT_EQ(layer.channelHistograms[0][0x0a], 3u);
    EXPECT_EQ(layer.channelHistograms[0][0xff], 1u);
    EXPECT_EQ(layer.channelHistograms[1][0x10], 1u);
    EXPECT_EQ(layer.channelHistograms[2][0xc8], 3u);
    EXPECT_EQ(layer.channelHistograms[2][0x20], 1u);
    // The count is no longer owed, so settling again ignores this pixel; a recount would give 8.
    layer.pixels32.SetPixel(5, 3, 0xff0a0ac8);
    layer.SettleHistogram();
    EXPECT_EQ(layer.valueHistogram[10], 6u) << "counted once";
}

} // namespace
} // namespace kiln
