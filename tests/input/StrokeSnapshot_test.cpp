// The first stroke on a painted layer whose pre-stroke snapshot is still
// owed whole (a page just made or opened, a layer just made active) copies
// only the snapshot's tiles the stroke reaches while it draws, not the
// whole layer before its first dab; the stroke's pixels and its undo are
// those of a stroke over a snapshot copied whole beforehand.
#include "input/CMangaEvent.h"

#include "InputPage.h"
#include "KeyPress.h"
#include "brush/CBrushInfo.h"
#include "brush/TBrushType.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/UndoRedo.h"
#include "image/CImageTile.h"
#include "platform/KeyState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kiln {
namespace {

// A page wider than tall, many tiles each way, and a layer placed off the
// page's origin, so that layer and page pixels differ.
constexpr int32_t kW = 900, kH = 650;
constexpr int32_t kOffsetX = 37, kOffsetY = 21;

class NoDisplay : public IUndoDisplay {
public:
    void Layout(int32_t) override { }
    void Redraw() override { }
    void RedrawRect(int32_t, int32_t, int32_t, int32_t) override { }
    void CenterOnCanvas() override { }
};

struct Drawn {
    // Snapshot tiles held after the stroke's dabs, before its release.
    int32_t snapshotTilesWhileDrawing = 0;
    int32_t layerTiles = 0;
    std::vector<uint32_t> painted, stroked, undone, redone;
};

// A page whose layer of the depth is painted over every pixel (partly
// transparent at 32 bits), a stroke of the brush type across it, its
// release and its undo.
class StrokeRun : InputPage {
public:
    Drawn Run(TLayerKind kind, uint8_t type, bool snapshotFirst)
    {
        Paint(kind, type, snapshotFirst);
        Drawn out;
        out.painted = Pixels();
        out.layerTiles = LayerTiles();

        // Along tiles of the layer, ending a few pixels short of the tile
        // edge at layer x 384 (page x 421): the dabs stay in their tiles,
        // the blur's reach crosses the edge.
        out.snapshotTilesWhileDrawing = Stroke(kAlong);
        out.stroked = Pixels();
        NoDisplay display;
        ExecuteUndoRedo(0, doc, undo, display);
        out.undone = Pixels();
        ClearKeyState();
        return out;
    }

    // On the painted page with its snapshot taken whole: when undoFirst, a
    // stroke taken back by undo, which leaves the snapshot's update owed
    // over its rectangle; then a stroke across it, its undo and its redo.
    Drawn RunAfterUndo(TLayerKind kind, uint8_t type, bool undoFirst)
    {
        Paint(kind, type, true);
        Drawn out;
        out.painted = Pixels();
        NoDisplay display;
        if (undoFirst) {
            Stroke(kAlong);
            ExecuteUndoRedo(0, doc, undo, display);
        }
        Stroke(kAcross);
        out.stroked = Pixels();
        ExecuteUndoRedo(0, doc, undo, display);
        out.undone = Pixels();
        ExecuteUndoRedo(1, doc, undo, display);
        out.redone = Pixels();
        ClearKeyState();
        return out;
    }

    // Two painted layers, of depths lower and upper, placed alike, with
    // the upper one active and its snapshot owed whole: a blur stroke along
    // the upper one, whose reach copies a tile its dabs leave alone; the
    // lower layer picked; a pen stroke on it over that tile, and its undo.
    Drawn RunOnAnotherLayer(TLayerKind lower, TLayerKind kind)
    {
        Paint(lower, kBrushPen, false);
        CBrushInfo& brush = *control.GetBrushInfo();
        const auto penReach = brush.property.values[0];
        int32_t upper = 0;
        CMangaLayer* top = kind == TLayerKind::Bits32 ? doc.AddLayer32(&upper) : doc.AddLayer8(&upper);
        if (!top)
            return {};
        doc.SetActiveLayer(upper);
        CMangaLayer& layer = Layer();
        layer.prop.ofsx = kOffsetX;
        layer.prop.ofsy = kOffsetY;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const uint32_t v = static_cast<uint32_t>(x * 5 + y * 11);
                if (kind == TLayerKind::Bits32)
                    layer.pixels32.SetPixel(x, y, 0xC0000000u | (v & 0xff) << 8 | (x & 0xff));
                else
                    layer.pixels8.SetPixel(x, y, static_cast<uint8_t>(v));
            }
        layer.UpdateAllCaches();
        doc.SnapshotActiveLayer();
        brush.type = kBrushBlur;
        brush.property.values[0] = 150;
        Stroke(kAlong);

        doc.SetActiveLayer(upper == 0 ? 1 : 0);
        brush.type = kBrushPen;
        brush.property.values[0] = penReach;
        Drawn out;
        out.painted = Pixels();
        // Page x 430 to 480: layer x 393 to 443, the tile right of the
        // edge the blur reached across.
        Stroke({ { 430, 180 }, { 446, 200 }, { 463, 221 }, { 480, 240 } });
        out.stroked = Pixels();
        NoDisplay display;
        ExecuteUndoRedo(0, doc, undo, display);
        out.undone = Pixels();
        ClearKeyState();
        return out;
    }

private:
    static inline const std::vector<DPoint> kAlong { { 300, 180 }, { 330, 196 }, { 362, 214 }, { 390, 232 },
        { 409, 250 } };
    // Crossing kAlong from lower left to upper right.
    static inline const std::vector<DPoint> kAcross { { 318, 262 }, { 345, 231 }, { 371, 205 }, { 398, 171 } };

    void Paint(TLayerKind kind, uint8_t type, bool snapshotFirst)
    {
        ClearKeyState();
        doc.NewCanvas(kW, kH, kind);
        view.SetDocument(&page);
        view.SetViewSize(kW, kH);
        view.Info().SetZoom(1.0);
        view.CenterOn(kW / 2.0, kH / 2.0);
        handler.Attach(&view, &tool, &undo, &control, nullptr, &history);
        control.brushBuffer = 0;
        CBrushInfo& brush = *control.GetBrushInfo();
        brush.type = type;
        brush.size = 14;
        if (type == kBrushBlur)
            brush.property.values[0] = 150; // a blur reaching 10 pixels out
        control.SetForeColor(0xFF2040C0u);
        CMangaLayer& layer = Layer();
        layer.prop.name = "Ink";
        layer.prop.ofsx = kOffsetX;
        layer.prop.ofsy = kOffsetY;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x) {
                const uint32_t v = static_cast<uint32_t>(x * 7 + y * 3);
                if (kind == TLayerKind::Bits32)
                    layer.pixels32.SetPixel(x, y, 0x80000000u | (v & 0xff) << 16 | (v * 5 & 0xff) << 8 | (y & 0xff));
                else if (kind == TLayerKind::Bits1)
                    layer.pixels1.SetPixel(x, y, v % 7 < 3 ? 1 : 0);
                else
                    layer.pixels8.SetPixel(x, y, static_cast<uint8_t>(v));
            }
        layer.UpdateAllCaches();
        doc.SnapshotActiveLayer();
        if (snapshotFirst)
            doc.SettleSnapshot();
    }

    int32_t Stroke(const std::vector<DPoint>& path)
    {
        const DPoint s = Screen(path[0].x, path[0].y);
        handler.MouseDown(0, int32_t(s.x), int32_t(s.y));
        for (size_t i = 1; i < path.size(); ++i) {
            TStrokePoint sample;
            const DPoint p = Screen(path[i].x, path[i].y);
            const DPoint d = view.ScreenToDoc(int32_t(p.x), int32_t(p.y));
            sample.x = d.x;
            sample.y = d.y;
            sample.pressure = 1.0;
            handler.ContinueStroke(sample, true);
        }
        const int32_t tiles = SnapshotTiles();
        const DPoint e = Screen(path.back().x, path.back().y);
        handler.MouseUp(handler.button, int32_t(e.x), int32_t(e.y));
        return tiles;
    }

    std::vector<uint32_t> Pixels()
    {
        std::vector<uint32_t> all;
        for (int32_t y = 0; y < kH; ++y)
            for (int32_t x = 0; x < kW; ++x)
                all.push_back(Layer().kind == TLayerKind::Bits32 ? Layer().pixels32.GetPixel(x, y)
                        : Layer().kind == TLayerKind::Bits1      ? Layer().pixels1.GetPixel(x, y)
                                                                 : Layer().pixels8.GetPixel(x, y));
        return all;
    }
    int32_t LayerTiles()
    {
        return Layer().kind == TLayerKind::Bits32 ? Layer().pixels32.CountTiles() : Layer().pixels8.CountTiles();
    }
    int32_t SnapshotTiles()
    {
        return Layer().kind == TLayerKind::Bits32 ? doc.snapshot32.CountTiles() : doc.snapshot8.CountTiles();
    }
};

struct KindCase {
    const char* name;
    TLayerKind depth;
    uint8_t type;
    // The kind's dabs leave the layer to the composition, which copies
    // only the tiles it reaches; otherwise the whole layer is copied first.
    bool byArea;
};

const KindCase kKinds[] = {
    { "pen 32", TLayerKind::Bits32, kBrushPen, true },
    { "eraser 32", TLayerKind::Bits32, kBrushErase, true },
    // The blur reads the layer around its dabs too.
    { "blur 32", TLayerKind::Bits32, kBrushBlur, true },
    { "watercolour 32", TLayerKind::Bits32, kBrushWatercolour, true },
    { "pen 8", TLayerKind::Bits8, kBrushPen, true },
    { "blur 8", TLayerKind::Bits8, kBrushBlur, true },
    // An 8-bit watercolour dab writes the layer itself.
    { "watercolour 8", TLayerKind::Bits8, kBrushWatercolour, false },
};

class StrokeSnapshotTest : public ::testing::TestWithParam<KindCase> { };

TEST_P(StrokeSnapshotTest, TheFirstStrokeCopiesOnlyWhatItReachesAndDrawsAsOverAWholeCopy)
{
    const KindCase& c = GetParam();
    auto owed = std::make_unique<StrokeRun>();
    const Drawn lazy = owed->Run(c.depth, c.type, false);
    auto copied = std::make_unique<StrokeRun>();
    const Drawn whole = copied->Run(c.depth, c.type, true);

    ASSERT_GT(lazy.layerTiles, 30);
    if (c.byArea) {
        EXPECT_GT(lazy.snapshotTilesWhileDrawing, 0);
        EXPECT_LT(lazy.snapshotTilesWhileDrawing, lazy.layerTiles / 3);
    } else {
        EXPECT_EQ(lazy.snapshotTilesWhileDrawing, lazy.layerTiles);
    }
    EXPECT_EQ(whole.snapshotTilesWhileDrawing, whole.layerTiles);
    ASSERT_NE(lazy.stroked, lazy.painted);
    EXPECT_TRUE(lazy.stroked == whole.stroked);
    EXPECT_TRUE(lazy.undone == lazy.painted);
}

// A stroke after an undo starts from the picture undo restored, though
// the snapshot's copy of it was left owed: the stroke's pixels, its undo
// and its redo are those of the same stroke on a page with no undo behind
// it.
TEST_P(StrokeSnapshotTest, AStrokeAfterAnUndoDrawsOverWhatTheUndoRestored)
{
    const KindCase& c = GetParam();
    auto afterUndo = std::make_unique<StrokeRun>();
    const Drawn again = afterUndo->RunAfterUndo(c.depth, c.type, true);
    auto fresh = std::make_unique<StrokeRun>();
    const Drawn once = fresh->RunAfterUndo(c.depth, c.type, false);

    ASSERT_NE(once.stroked, once.painted);
    EXPECT_TRUE(again.stroked == once.stroked);
    EXPECT_TRUE(again.undone == again.painted);
    EXPECT_TRUE(again.redone == once.stroked);
}

// A stroke on a layer picked after a stroke on another left part of that
// layer's snapshot copied starts over a snapshot of the picked layer: its
// undo puts back the picked layer's own pixels, at 32 and at 8 bits, and
// on a 1-bit layer under a 32-bit one.
TEST(StrokeSnapshotLayers, AStrokeOnALayerPickedAfterABlurElsewhereUndoesExactly)
{
    struct Case {
        const char* name;
        TLayerKind lower, upper;
    };
    const Case cases[] = {
        { "32 under 32", TLayerKind::Bits32, TLayerKind::Bits32 },
        { "8 under 8", TLayerKind::Bits8, TLayerKind::Bits8 },
        { "1 under 32", TLayerKind::Bits1, TLayerKind::Bits32 },
    };
    for (const Case& c : cases) {
        const std::string name = c.name;
        auto run = std::make_unique<StrokeRun>();
        const Drawn d = run->RunOnAnotherLayer(c.lower, c.upper);
        ASSERT_FALSE(d.painted.empty()) << name;
        ASSERT_NE(d.stroked, d.painted) << name;
        EXPECT_TRUE(d.undone == d.painted) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StrokeSnapshotTest, ::testing::ValuesIn(kKinds), [](const ::testing::TestParamInfo<KindCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });

// The edge brush keeps its coverage for the next stroke while Ctrl is held;
// Ctrl let go after another layer was picked drops that coverage with the
// new layer's snapshot still owed whole. A stroke on that 1-bit layer
// beyond the page's shorter side then undoes and redoes exactly, on a page
// wider than tall and on one taller than wide.
TEST(StrokeSnapshot1, AStrokeAfterTheEdgeBrushIsLetGoOnAnotherLayerUndoesExactly)
{
    struct Case {
        int32_t width, height;
        std::vector<DPoint> path;
    };
    const Case cases[] = {
        { 300, 140, { { 150, 24 }, { 190, 57 }, { 232, 88 }, { 271, 121 }, { 291, 97 } } },
        { 140, 300, { { 24, 150 }, { 57, 190 }, { 88, 232 }, { 121, 271 }, { 97, 291 } } },
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.width) + " x " + std::to_string(c.height);
        ClearKeyState();
        auto in = std::make_unique<InputPage>();
        CMangaEngine& doc = in->doc;
        doc.NewCanvas(c.width, c.height, TLayerKind::Bits1);
        CMangaLayer& ink = in->Layer();
        ink.prop.name = "Ink";
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                ink.pixels1.SetPixel(x, y, (x * 3 + y * 5) % 7 < 3 ? 1 : 0);
        ink.UpdateAllCaches();
        int32_t index = 0;
        ASSERT_NE(doc.AddLayer1(&index), nullptr) << name;
        doc.SetActiveLayer(index);
        in->view.SetDocument(&in->page);
        in->view.SetViewSize(c.width, c.height);
        in->view.Info().SetZoom(1.0);
        in->view.CenterOn(c.width / 2.0, c.height / 2.0);
        in->handler.Attach(&in->view, &in->tool, &in->undo, &in->control, nullptr, &in->history);
        in->control.brushBuffer = 0;
        CBrushInfo& brush = *in->control.GetBrushInfo();
        const auto stroke = [&](const std::vector<DPoint>& path) {
            const DPoint s = in->Screen(path[0].x, path[0].y);
            in->handler.MouseDown(0, int32_t(s.x), int32_t(s.y));
            for (size_t i = 1; i < path.size(); ++i) {
                const DPoint p = in->Screen(path[i].x, path[i].y);
                const DPoint d = in->view.ScreenToDoc(int32_t(p.x), int32_t(p.y));
                TStrokePoint sample;
                sample.x = d.x;
                sample.y = d.y;
                sample.pressure = 1.0;
                in->handler.ContinueStroke(sample, true);
            }
            const DPoint e = in->Screen(path.back().x, path.back().y);
            in->handler.MouseUp(in->handler.button, int32_t(e.x), int32_t(e.y));
        };
        const auto pixels = [&] {
            std::vector<uint8_t> all;
            for (int32_t y = 0; y < c.height; ++y)
                for (int32_t x = 0; x < c.width; ++x)
                    all.push_back(ink.pixels1.GetPixel(x, y));
            return all;
        };

        // An edge stroke with Ctrl held on the upper layer; the lower one
        // picked; Ctrl let go.
        brush.SetEdge();
        brush.size = 6;
        PressKey(in->handler, VK_CONTROL);
        stroke({ { 20, 20 }, { 40, 30 }, { 60, 36 } });
        doc.SetActiveLayer(0);
        ReleaseKey(in->handler, VK_CONTROL);

        brush.SetPen();
        brush.size = 9;
        const std::vector<uint8_t> painted = pixels();
        stroke(c.path);
        const std::vector<uint8_t> stroked = pixels();
        ASSERT_NE(stroked, painted) << name;
        NoDisplay display;
        ExecuteUndoRedo(0, doc, in->undo, display);
        EXPECT_TRUE(pixels() == painted) << name;
        ExecuteUndoRedo(1, doc, in->undo, display);
        EXPECT_TRUE(pixels() == stroked) << name;
        ClearKeyState();
    }
}

} // namespace
} // namespace kiln
