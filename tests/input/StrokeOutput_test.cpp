#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "brush/CBrushInfo.h"
#include "commands/EditFillSelected.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "image/TFillInfo32.h"
#include "input/CMangaEvent.h"
#include "platform/KeyState.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/UndoRedoView.h"
#include "view/ViewFrameFixture.h"

// Strokes on a page of several layers, drawn sample by sample as the pen
// moves: the layer ends with the very pixels it always had (a fingerprint
// per stroke), and what the window shows is what recompositing the whole
// stack over the page gives.

namespace kiln {
namespace {

constexpr int32_t kW = 300;
constexpr int32_t kH = 220;

uint64_t Fingerprint(const CMangaLayer& layer)
{
    uint64_t h = 1469598103934665603ull;
    for (int32_t y = 0; y < kH; ++y)
        for (int32_t x = 0; x < kW; ++x) {
            const uint32_t p = layer.pixels32.GetPixel(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                h ^= (p >> shift) & 255;
                h *= 1099511628211ull;
            }
        }
    return h;
}

int CountDiffering(const CImage32& a, const CImage32& b)
{
    int n = 0;
    for (int32_t y = 0; y < a.height; ++y)
        for (int32_t x = 0; x < a.width; ++x)
            n += a.GetPixel(x, y) != b.GetPixel(x, y);
    return n;
}

struct StrokeCase {
    const char* name;
    uint8_t type;
    double size;
    double zoom;
    uint64_t fingerprint;
};

class StrokeOutput : public ::testing::Test {
protected:
    CMangaSystem system;
    CMangaEngine doc { nullptr, &system };
    CEngineViewDocument page { doc };
    CMangaView view;
    TMangaToolMode tool;
    CMangaControl control;
    CMangaUndo undo;
    CMangaEvent handler;
    test::RecordingWindow window { 240, 180 };

    void SetUp() override { ClearKeyState(); }
    void TearDown() override { ClearKeyState(); }

    // A painted ground, a translucent multiply layer and a clipped one over
    // it, and an empty layer on top that takes the stroke.
    void Build(bool direct, double zoom)
    {
        system.NewView = direct;
        system.RulerShow = false;
        system.marginBuffer = false;
        doc.NewCanvas(kW, kH, TLayerKind::Bits32);
        auto paint = [&](CMangaLayer& layer, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
            TFillInfo32 fill;
            fill.color = colour;
            layer.pixels32.FillRect(fill, x, y, w, h);
            layer.UpdateRect(0, 0, kW, kH);
        };
        paint(*doc.GetLayer(0), 0, 0, kW, kH, 0xfff0e8d0u);
        CMangaLayer& multiply = *doc.InsertLayer(1, TLayerKind::Bits32);
        paint(multiply, 40, 30, 170, 120, 0xc04080c0u);
        multiply.prop.mode = TLayerBlendMode::Multiply;
        multiply.prop.alpha = 200;
        CMangaLayer& clipped = *doc.InsertLayer(2, TLayerKind::Bits32);
        paint(clipped, 90, 10, 150, 190, 0xff20a040u);
        clipped.prop.clipping = true;
        doc.InsertLayer(3, TLayerKind::Bits32);
        doc.SetActiveLayer(3);
        doc.SnapshotActiveLayer();
        view.SetDocument(&page);
        view.SetViewSize(window.screen.width, window.screen.height);
        view.Info().SetZoom(zoom);
        view.CenterOn(kW * 0.4, kH * 0.6);
        handler.Attach(&view, &tool, &undo, &control, nullptr, nullptr);
        handler.window = &window;
        control.brushBuffer = 0;
        handler.buttonHeld = true;
        view.Redraw(&window, true, false, true);
    }

    // Forty pen samples along a level line, 1.5 pixels apart, after each
    // of which each() looks at what it did (the window's blits from it).
    template <class Each> void PenAlongALine(Each each)
    {
        control.GetBrushInfo()->type = kBrushPen;
        for (int i = 0; i < 40; ++i) {
            TStrokePoint p;
            p.x = 60.0 + 1.5 * i;
            p.y = 100.0;
            p.pressure = 1.0;
            window.blocks.clear();
            handler.ContinueStroke(p, true);
            each();
        }
    }

    void Stroke(uint8_t type, double size)
    {
        CBrushInfo& brush = *control.GetBrushInfo();
        brush.type = type;
        brush.size = size;
        for (int i = 0; i < 90; ++i) {
            TStrokePoint p;
            p.x = 20.0 + 2.9 * i;
            p.y = 110.0 + 70.0 * std::sin(i / 13.0);
            p.pressure = 0.4 + 0.6 * std::fabs(std::sin(i / 7.0));
            handler.ContinueStroke(p, true);
        }
    }
};

// The fingerprints are those of the layers before the view kept a stroke
// cache; a change to them is a change to what strokes draw.
TEST_F(StrokeOutput, LayersKeepTheirPixelsAndTheWindowShowsTheWholeStack)
{
    const StrokeCase cases[] = {
        { "pen 9", kBrushPen, 9, 1.0, 0xc5156489f0e50524ull },
        { "pen 9 at 50 %", kBrushPen, 9, 0.5, 0xc5156489f0e50524ull },
        { "pen 120 at 200 %", kBrushPen, 120, 2.0, 0x780be94a9dae724eull },
        { "pen 120 at 25 %", kBrushPen, 120, 0.25, 0x780be94a9dae724eull },
        { "airbrush 60", kBrushAir, 60, 1.0, 0x0b7812e19a052051ull },
        { "airbrush 60 at 50 %", kBrushAir, 60, 0.5, 0x0b7812e19a052051ull },
    };
    for (const StrokeCase& c : cases)
        for (const bool direct : { false, true }) {
            Build(direct, c.zoom);
            Stroke(c.type, c.size);
            const std::string what = std::string(c.name) + (direct ? " direct" : " classic");
            EXPECT_EQ(Fingerprint(*doc.GetLayer(3)), c.fingerprint) << what;
            const CImage32 shown = window.screen;
            view.RedrawRect(&window, 0, 0, kW, kH);
            EXPECT_EQ(CountDiffering(window.screen, shown), 0) << what;
            handler.AbandonStroke();
        }
}

// On a layer moved by unequal amounts, each rectangle the window is
// refreshed over (while drawing, at the release, when a stroke is
// abandoned, at its undo and redo, at the undo and redo of a fill) holds
// all the edit changed: the window
// then shows what a whole frame of the page shows. The brush's odd size at
// points between pixels puts the rectangles' edges at odd places, so one
// a row or column short leaves a stale line.
TEST_F(StrokeOutput, OnAMovedLayerEveryRefreshedRectangleShowsWhatAWholeFrameShows)
{
    const struct {
        double zoom;
        bool direct;
        int32_t ofsx, ofsy;
    } cases[] = {
        { 1.0, false, 37, -12 },
        { 1.0, true, 37, -12 },
        { 2.0, false, 37, -12 },
        { 2.0, true, 37, -12 },
        { 0.5, true, 37, -12 },
        { 0.5, false, 37, -12 },
        { 0.25, false, 37, -12 },
        { 0.25, false, -37, 13 },
    };
    for (const auto& c : cases) {
        const double zoom = c.zoom;
        const bool direct = c.direct;
        Build(direct, zoom);
        CMangaLayer& ink = *doc.GetLayer(3);
        ink.prop.ofsx = c.ofsx;
        ink.prop.ofsy = c.ofsy;
        view.Redraw(&window, true, false, true);
        CBrushInfo& brush = *control.GetBrushInfo();
        brush.type = kBrushPen;
        brush.size = 7;
        const std::string what = std::to_string(zoom) + (direct ? " direct" : " classic");
        const auto expectWhole = [&](const char* when) {
            const CImage32 shown = window.screen;
            view.RedrawRect(&window, -64, -64, kW + 128, kH + 128);
            EXPECT_EQ(CountDiffering(window.screen, shown), 0) << what << ", " << when;
        };
        // Window points of page points between pixels.
        const auto press = [&](double x, double y) {
            const DPoint s = view.DocToScreen(x, y);
            return std::pair { int32_t(std::lround(s.x)), int32_t(std::lround(s.y)) };
        };
        const auto sample = [&](double x, double y) {
            TStrokePoint p;
            p.x = x;
            p.y = y;
            p.pressure = 0.83;
            handler.ContinueStroke(p, true);
        };
        auto [sx, sy] = press(71.3, 93.6);
        handler.MouseDown(0, sx, sy);
        for (int i = 1; i < 12; ++i)
            sample(71.3 + 6.1 * i, 93.6 + 3.7 * i - 0.4 * i * i);
        expectWhole("drawing");
        auto [ex, ey] = press(138.4, 79.9);
        handler.MouseUp(handler.button, ex, ey);
        expectWhole("released");
        ASSERT_EQ(undo.GetCount(), 1) << what;

        ExecuteUndoRedo(0, &window, doc, view, undo);
        expectWhole("undone");
        ExecuteUndoRedo(1, &window, doc, view, undo);
        expectWhole("redone");

        std::tie(sx, sy) = press(52.7, 141.2);
        handler.MouseDown(0, sx, sy);
        for (int i = 1; i < 9; ++i)
            sample(52.7 + 4.3 * i, 141.2 - 5.9 * i);
        handler.AbandonStroke();
        expectWhole("abandoned");
        handler.buttonHeld = false;

        // A fill of a selection whose last row and column are the last of
        // a layer tile (layer x 127, y 127): an undo refreshes the tiles it
        // restored, down to those very pixels.
        CMangaSelect& selection = *doc.GetActiveSelection();
        const NRECT filled(90 + c.ofsx, 100 + c.ofsy, 38, 28);
        for (int32_t y = filled.y; y < filled.y + filled.height; ++y)
            for (int32_t x = filled.x; x < filled.x + filled.width; ++x)
                selection.mask.SetPixel(x, y, 255);
        selection.state = 1;
        selection.RebuildMipmap();
        ASSERT_FALSE(EditFillSelected(handler, 0xff2040c0u).Empty()) << what;
        view.Redraw(&window, true, false, true);
        ExecuteUndoRedo(0, &window, doc, view, undo);
        expectWhole("fill undone");
        ExecuteUndoRedo(1, &window, doc, view, undo);
        expectWhole("fill redone");
        undo.Clear();
    }
}

// A sample too close to the last dab to place one changes no pixel, so it
// refreshes nothing; the next one far enough refreshes again.
TEST_F(StrokeOutput, ASampleThatPlacesNoDabRefreshesNothing)
{
    for (const bool direct : { false, true }) {
        Build(direct, 1.0);
        control.GetBrushInfo()->size = 200;
        std::vector<size_t> blits;
        PenAlongALine([&] { blits.push_back(window.blocks.size()); });
        int quiet = 0, refreshed = 0;
        for (size_t n : blits)
            (n == 0 ? quiet : refreshed) += 1;
        // Dabs 0.1 radius apart: one sample in seven or so places one.
        EXPECT_GT(quiet, 25) << direct;
        EXPECT_GT(refreshed, 2) << direct;
        handler.AbandonStroke();
    }
}

// While the pen moves on between dabs, the view makes the cached blocks of
// the layers below around it, which the next dab's refresh would make, in
// both displays, for a brush much larger than a block.
TEST_F(StrokeOutput, SamplesBetweenDabsMakeTheBlocksAhead)
{
    for (const bool direct : { false, true }) {
        Build(direct, 1.0);
        control.GetBrushInfo()->size = 120;
        int32_t before = -1, grew = 0;
        PenAlongALine([&] {
            const int32_t blocks = view.StrokeCacheBlocks();
            if (window.blocks.empty() && before > 0 && blocks > before)
                ++grew;
            before = blocks;
        });
        EXPECT_GT(grew, 0) << direct;
        handler.AbandonStroke();
    }
}

} // namespace
} // namespace kiln
