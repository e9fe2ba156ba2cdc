#include "commands/ApplyFilter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "commands/CommandPage.h"
#include "engine/TUndoData.h"
#include "platform/ProgressWindow.h"

namespace kiln {
namespace {

void Undo(CommandPage& page)
{
    SilentUndoDisplay display;
    ExecuteUndoRedo(0, page.doc, page.undo, display);
}

// A bar of 8 pixels at x 40..47, rows 20..29: the blur spreads it to x 39.
void DrawBar(CMangaLayer& layer)
{
    for (int32_t y = 20; y < 30; ++y)
        for (int32_t x = 40; x < 48; ++x) {
            if (layer.kind == TLayerKind::Bits32)
                layer.pixels32.SetPixel(x, y, 0xff204080);
            else if (layer.kind == TLayerKind::Bits8)
                layer.pixels8.SetPixel(x, y, 200);
            else
                layer.pixels1.SetPixel(x, y, 1);
        }
}

TEST(ApplyFilter, GaussAtThirtyTwoAndEightBitsOnly)
{
    for (const TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1, TLayerKind::Vector }) {
        CommandPage page(300, 200, kind);
        if (kind != TLayerKind::Vector)
            DrawBar(page.Layer());
        ApplyGaussianBlur(page.context, { 2.0 });
        const bool takes = kind == TLayerKind::Bits32 || kind == TLayerKind::Bits8;
        ASSERT_EQ(page.undo.GetCount(), takes ? 1 : 0) << int(kind);
        if (!takes) {
            EXPECT_FALSE(page.doc.modified);
            continue;
        }
        EXPECT_EQ(page.undo.PeekUndo()->caption, "Filter (Gauss)");
        EXPECT_EQ(page.undo.PeekUndo()->rect, NRECT(0, 0, 300, 200)) << "no selection: the whole layer";
        EXPECT_NE(LayerPixel(page.Layer(), 39, 25), 0u) << int(kind);
        EXPECT_TRUE(page.doc.modified);
        Undo(page);
        EXPECT_EQ(LayerPixel(page.Layer(), 39, 25), 0u);
    }
}

TEST(ApplyFilter, MotionAndRadialBlurAtThirtyTwoAndEightBits)
{
    struct Case {
        const char* caption;
        void (*apply)(TEditContext&);
    } filters[] = {
        { "Filter (MotionBlur)", [](TEditContext& e) { ApplyMotionBlur(e, 3.0, 0.0); } },
        { "Filter (RadialBlur)", [](TEditContext& e) { ApplyRadialBlur(e, 40.0, 250, 25); } },
    };
    for (const Case& f : filters) {
        // Where the filter put ink at each depth: the same place, so both
        // depths were handed the same centre and angle.
        std::map<TLayerKind, std::vector<bool>> inked;
        for (const TLayerKind kind : { TLayerKind::Bits32, TLayerKind::Bits8, TLayerKind::Bits1 }) {
            CommandPage page(300, 200, kind);
            DrawBar(page.Layer());
            f.apply(page.context);
            const bool takes = kind != TLayerKind::Bits1;
            ASSERT_EQ(page.undo.GetCount(), takes ? 1 : 0) << f.caption << int(kind);
            if (!takes)
                continue;
            EXPECT_EQ(page.undo.PeekUndo()->caption, f.caption);
            EXPECT_NE(LayerPixel(page.Layer(), 38, 25), 0u) << f.caption << " smears the bar left";
            for (int32_t y = 0; y < 200; ++y)
                for (int32_t x = 0; x < 300; ++x)
                    inked[kind].push_back(LayerPixel(page.Layer(), x, y) != 0);
            Undo(page);
            EXPECT_EQ(LayerPixel(page.Layer(), 38, 25), 0u);
        }
        EXPECT_TRUE(inked[TLayerKind::Bits32] == inked[TLayerKind::Bits8]) << f.caption;
    }
}

// The layer's origin is (-100, 0): canvas x meets layer x + 100. The
// selection's left half (canvas x < 45) is 0, then 128, then 255.
TEST(ApplyFilter, TheSelectionGovernsThroughTheLayersOrigin)
{
    CommandPage page(300, 200, TLayerKind::Bits8);
    CMangaLayer& layer = page.Layer();
    layer.prop.ofsx = -100;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 130; x < 150; ++x)
            layer.pixels8.SetPixel(x, y, static_cast<uint8_t>(x));
    PaintCoverage(page.SelectionMask(), NRECT(30, 0, 10, 40), 0);
    PaintCoverage(page.SelectionMask(), NRECT(40, 0, 4, 40), 128);
    PaintCoverage(page.SelectionMask(), NRECT(44, 0, 6, 40), 255);
    ApplyMosaic(page.context, 20, 40, 0);
    ASSERT_EQ(page.undo.GetCount(), 1);
    EXPECT_EQ(page.undo.PeekUndo()->caption, "Filter (Mosaic)");
    EXPECT_EQ(page.undo.PeekUndo()->rect, NRECT(100, 0, 128, 128));
    // The cell 140..159 x 0..39 averages 140..149 and ten zeros: 72.
    EXPECT_EQ(layer.pixels8.GetPixel(139, 5), 139) << "mask 0 keeps";
    EXPECT_EQ(layer.pixels8.GetPixel(142, 5), (128 * 72 + 127 * 142) / 255) << "mask 128 blends";
    EXPECT_EQ(layer.pixels8.GetPixel(145, 5), 72);

    // A selection holding no tile counts as none: the whole layer.
    page.doc.GetActiveSelection()->mask.FreeTiles();
    ApplyMosaic(page.context, 20, 40, 0);
    EXPECT_EQ(page.undo.PeekUndo()->rect, NRECT(0, 0, 300, 200));
    EXPECT_EQ(layer.pixels8.GetPixel(139, 5), 1345 / 20) << "130..139 kept before, ten zeros";
}

TEST(ApplyFilter, ASelectionOffTheLayerRecordsOneStepAndChangesNothing)
{
    CommandPage page(300, 200, TLayerKind::Bits32);
    page.Layer().prop.ofsx = 500;
    DrawBar(page.Layer());
    PaintCoverage(page.SelectionMask(), NRECT(0, 0, 10, 10), 255);
    ApplyGaussianBlur(page.context, { 3.0 });
    EXPECT_EQ(page.undo.GetCount(), 1);
    EXPECT_EQ(page.undo.PeekUndo()->rect, NRECT(-500, 0, 128, 128));
    EXPECT_EQ(LayerPixel(page.Layer(), 39, 25), 0u);
    EXPECT_EQ(LayerPixel(page.Layer(), 40, 25), 0xff204080u);
}

// A progress window, already shown as after a second of a long run, whose
// stop button is pressed after the given number of reports.
class StoppingWindow : public ProgressWindow {
public:
    explicit StoppingWindow(int goOn)
        : m_goOn(goOn)
    {
    }
    void StartRun() override { ++starts; }
    void SetCancelEnabled(bool enabled) override
    {
        stopOffered = enabled;
        stopEverOffered = stopEverOffered || enabled;
    }
    void ShowProgress() override { }
    void HideProgress() override { }
    bool IsProgressVisible() const override { return true; }
    bool Report(TProgressInfo) override
    {
        ++reports;
        return reports <= m_goOn;
    }
    void PumpMessages() override { }
    int starts = 0, reports = 0;
    // Whether the stop button is live now, and whether it ever was.
    bool stopOffered = false;
    bool stopEverOffered = false;

private:
    int m_goOn;
};

// Stopped early or late, a filter leaves the layer as it was and no undo
// step; one that runs to its end is recorded. A stop offered either way,
// and greyed once a finished run can no longer be stopped.
TEST(ApplyFilter, StopLeavesTheLayerAsItWasAndRecordsNothing)
{
    const SteppedClock clock;
    struct Case {
        const char* name;
        void (*apply)(TEditContext&);
        TLayerKind kind;
    };
    const Case filters[] = {
        { "gauss 32", [](TEditContext& e) { ApplyGaussianBlur(e, { 2.0 }); }, TLayerKind::Bits32 },
        { "gauss 8", [](TEditContext& e) { ApplyGaussianBlur(e, { 2.0 }); }, TLayerKind::Bits8 },
        { "mosaic", [](TEditContext& e) { ApplyMosaic(e, 6, 4, 0); }, TLayerKind::Bits8 },
        { "motion", [](TEditContext& e) { ApplyMotionBlur(e, 3.0, 0.0); }, TLayerKind::Bits32 },
    };
    for (const Case& f : filters)
        for (const int goOn : { 0, 1, 1000 }) {
            CommandPage page(300, 200, f.kind);
            DrawBar(page.Layer());
            page.Layer().prop.ofsx = 7;
            page.Layer().prop.ofsy = -3;
            const uint32_t before = LayerPixel(page.Layer(), 40, 25);
            StoppingWindow window(goOn);
            SetProgressWindow(&window);
            f.apply(page.context);
            SetProgressWindow(nullptr);
            EXPECT_TRUE(window.stopEverOffered) << f.name;
            const bool stopped = window.reports > goOn;
            EXPECT_EQ(window.stopOffered, stopped) << f.name << " " << goOn;
            EXPECT_EQ(page.undo.GetCount(), stopped ? 0 : 1) << f.name << " " << goOn;
            if (stopped) {
                EXPECT_EQ(LayerPixel(page.Layer(), 40, 25), before) << f.name << " " << goOn;
                EXPECT_EQ(LayerPixel(page.Layer(), 39, 25), 0u) << f.name << " " << goOn;
                EXPECT_FALSE(page.doc.modified) << f.name << " " << goOn;
                // What a repaint during the run may have shown is drawn again.
                EXPECT_EQ(page.doc.dirtyRect, NRECT(7, -3, 300, 200)) << f.name << " " << goOn;
            } else {
                EXPECT_NE(LayerPixel(page.Layer(), 40, 25), before) << f.name << " ran";
            }
        }
}

// The before-state a run holds is the record a finished run leaves, kept
// plain or packed by the record limit: a stopped run gets every pixel back
// from it and leaves the history as it was, its undone step still there to
// redo; a finished one undoes to the same pixels.
TEST(ApplyFilter, AStoppedRunKeepsTheHistoryAndAFinishedOneUndoesExactly)
{
    const SteppedClock clock;
    for (const int64_t plainLimit : { CMangaUndo::kPlainRecordLimit, int64_t { 0 } }) {
        CommandPage page(300, 200, TLayerKind::Bits32);
        page.undo.SetPlainRecordLimit(plainLimit);
        DrawBar(page.Layer());
        // Half-transparent pixels in a second tile, beside the bar's.
        for (int32_t x = 130; x < 170; ++x)
            page.Layer().pixels32.SetPixel(x, 60, 0x80ff2010);
        ApplyGaussianBlur(page.context, { 2.0 });
        const std::vector<uint32_t> blurred = LayerPixels(page.Layer());
        ApplyMosaic(page.context, 6, 4, 0);
        const std::vector<uint32_t> mosaic = LayerPixels(page.Layer());
        Undo(page);
        ASSERT_EQ(LayerPixels(page.Layer()), blurred) << plainLimit;

        StoppingWindow window(1);
        SetProgressWindow(&window);
        ApplyMotionBlur(page.context, 5.0, 0.3);
        SetProgressWindow(nullptr);
        ASSERT_GT(window.reports, 1) << "the run was stopped";
        EXPECT_EQ(LayerPixels(page.Layer()), blurred) << plainLimit;
        EXPECT_EQ(page.undo.GetCount(), 2) << plainLimit;
        ASSERT_TRUE(page.undo.CanRedo()) << plainLimit;
        EXPECT_EQ(page.undo.PeekRedo()->caption, "Filter (Mosaic)");
        SilentUndoDisplay display;
        ExecuteUndoRedo(1, page.doc, page.undo, display);
        EXPECT_EQ(LayerPixels(page.Layer()), mosaic) << plainLimit;

        ApplyMotionBlur(page.context, 5.0, 0.3);
        EXPECT_NE(LayerPixels(page.Layer()), mosaic);
        Undo(page);
        EXPECT_EQ(LayerPixels(page.Layer()), mosaic) << plainLimit;
    }
}

} // namespace
} // namespace kiln
