// The layer panel's edits as commands, over one table: each row runs on a
// page of three layers of different depths and offsets, most on a layer
// that is not the active one, and is compared with the page's text after
// the edit, after its undo (the page as before, each layer's histograms
// those of its pixels) and after its redo.
#include "commands/layers/LayerConvert.h"
#include "commands/layers/LayerProperties.h"
#include "commands/layers/LayerStack.h"

#include "commands/CommandPage.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "image/CImage32.h"
#include "support/PageLog.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kiln {
namespace {

// 37 x 23: a 32-bit paper at the bottom with two pixels, an 8-bit ink layer
// moved by (3, 5) at 180 of 255 with two coverage pixels, a vector layer of
// one rectangle on top; the paper is active.
struct LayerPage : CommandPage {
    // The order of the adds gives the indexes that the rows use: 0 paper, 1 ink, 2 balloons. The
    // references to paper and ink are used again after later layers are added, so this relies on a
    // layer keeping its address while the stack grows. A changed pixel, name or offset here alters
    // the expected text of nearly the whole table.
    LayerPage()
        : CommandPage(37, 23, TLayerKind::Bits32)
    {
        CMangaLayer& paper = *doc.GetLayer(0);
        paper.SetName("Paper");
        paper.pixels32.SetPixel(2, 3, 0xFF102030u);
        paper.pixels32.SetPixel(30, 20, 0x80FFFFFFu);
        CMangaLayer& ink = *doc.AddLayer8(nullptr);
        ink.SetName("Ink");
        ink.prop.ofsx = 3;
        ink.prop.ofsy = 5;
        ink.prop.alpha = 180;
        ink.prop.color = 0xFF0000C0u;
        ink.pixels8.SetPixel(4, 7, 200);
        ink.pixels8.SetPixel(10, 2, 90);
        CMangaLayer& balloons = *doc.AddVectorLayer(nullptr);
        balloons.SetName("Balloons");
        doc.AddVectorObject(&balloons, 0)->SetRect(5, 6, 11, 4);
        // Counted, as the layer information shows them.
        paper.UpdateHistogram();
        ink.UpdateHistogram();
        // Set last, so that whatever the adds did to the active layer and the flag does not reach
        // the rows. A row with an empty setup therefore runs on the paper, and a row that checks
        // the modified flag sees what its own edit did to it.
        doc.SetActiveLayer(0);
        doc.modified = false;
    }
};

// Each raster layer's histograms as the layer information reads them, and
// as counted afresh from its pixels.
struct LayerCounts {
    // Both arrays hold the value histogram first and then the three channels in order, so they can
    // be compared as a whole.
    std::array<Histogram, 4> shown, counted;
};
// Vector layers have no pixels to count and are skipped, so an index into the result is not a
// layer index: the fixture's three layers give two entries.
std::vector<LayerCounts> Counts(const CMangaEngine& doc)
{
    std::vector<LayerCounts> out;
    for (int32_t i = 0; i < doc.GetLayerCount(); ++i) {
        const CMangaLayer& layer = *doc.GetLayer(i);
        if (layer.IsVector())
            continue;
        // The second set of counts comes from a separate copy, so that reading it does not depend
        // on the counts the layer itself holds.
        CMangaLayer copy;
        copy.CopyFrom(layer, nullptr);
        // The layer's own histograms are read after this call, as its counts may still be pending
        // until then. It works on a const layer, so Counts can change what a layer holds about its
        // counts although it takes the page as const.
        layer.SettleHistogram();
        out.push_back({ { layer.valueHistogram, layer.channelHistograms[0], layer.channelHistograms[1],
                            layer.channelHistograms[2] },
            { copy.valueHistogram, copy.channelHistograms[0], copy.channelHistograms[1], copy.channelHistograms[2] } });
    }
    return out;
}

// The page's text before any row changes it.
constexpr const char* kPageLog
    = R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 0
)";

// Both flags are written over whatever TChange::Layers sets, so a row states them in full. In the
// table, rows that put in a new layer expect a redraw without a relayout; deleting, combining and
// converting expect the reverse.
TChange LayersAt(TLayerRange range, bool redraw, bool relayout)
{
    TChange change = TChange::Layers(range);
    change.redraw = redraw;
    change.relayout = relayout;
    return change;
}

// The change expected when a layer is composed differently while its own pixels stay the same:
// mode, opacity, clipping, mask and colour. In those rows the pixel value in the page text is the
// same before and after the edit.
TChange Recomposed(int32_t index)
{
    TChange change = TChange::Pixels(index, NRECT());
    change.redraw = true;
    return change;
}

// The wider change of the property edits: the layer's properties, its pixels and its objects are
// all reported, and a relayout is asked for. The halftone row expects the same change, although it
// alters nothing but the screen.
TChange PropertiesSet(int32_t index)
{
    TChange change = TChange::Properties(index);
    change.AddPixels(index, NRECT());
    change.objects = TLayerRange::Of(index);
    change.relayout = true;
    return change;
}

// One edit with all that is expected of it. The rows are filled by position, so a field put in the
// middle shifts the values after it; a new field belongs at the end with a default, like modified
// and afterRedo, which most rows leave out.
struct Row {
    const char* name;
    // The page made ready for the row (the active layer chosen, a mark
    // set) before its text is taken.
    std::function<void(LayerPage&)> setup;
    // Runs the command and hands back its change. It is called on a fresh page in three tests, on
    // a normal page, on a busy one and on one with hidden and locked layers, so it must read the
    // layers at the time of the call and keep no state between calls.
    std::function<TChange(LayerPage&)> run;
    // An empty TChange() for a refused row. It must also hold when the layers are hidden and
    // locked, since that test compares with the same value.
    TChange change;
    // The undo step's caption; null when the row is refused.
    const char* caption;
    // The page's text after the edit, or "" when the page must stay as it was. It must not be
    // null, because RunUndoRedo reads its first character.
    const char* after;
    // The modified flag afterwards, where the row decides it.
    std::optional<bool> modified = std::nullopt;
    // The page after redo, where it differs from after: a layer removed by
    // an undo or redo step leaves the one below it active.
    const char* afterRedo = nullptr;
};

// The active layer is a line of the page's text, so choosing it in the setup makes it part of the
// state that an undo has to restore.
void Activate(LayerPage& page, int32_t index)
{
    page.doc.SetActiveLayer(index);
}

// Starts from a copy of the layer's present properties, so offsets, colour and the flags not named
// here come through unchanged. The screen is not set here; the rows pass it separately as a
// THalftoneChoice. Multiply shows as "mode 1" in the page text.
TMangaLayerProp EditedInkProps(const CMangaLayer& ink)
{
    TMangaLayerProp chosen = ink.prop;
    chosen.name = "Ink 2";
    chosen.alpha = 90;
    chosen.mode = TLayerBlendMode::Multiply;
    chosen.draft = true;
    return chosen;
}

const std::vector<Row>& Rows()
{
    // A local static is built on the first call, so the table is ready whether the test
    // registration or a test body asks first, and the references and name pointers taken from it
    // stay good. Line breaks inside the raw strings are part of the expected text. The add, copy
    // and rasterize rows show the same name for the new layer wherever it lands in the stack.
    static const std::vector<Row> rows = {
        { "add 8bpp above the active paper", [](LayerPage&) {},
            [](LayerPage& p) { return LayerAdd(p.context, TLayerKind::Bits8); },
            LayersAt(TLayerRange::Of(1), true, false), "Layer Add (8bpp)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "图层4" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels e29b03b5
2 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
3 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 1
)",
            true },
        { "add 1bpp leaves the modified flag", [](LayerPage& p) { Activate(p, 1); },
            [](LayerPage& p) { return LayerAdd(p.context, TLayerKind::Bits1); },
            LayersAt(TLayerRange::Of(2), true, false), "Layer Add (1bpp)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 1bpp "图层4" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels e29b03b5
3 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 2
)",
            false },
        { "add 32bpp on top", [](LayerPage& p) { Activate(p, 2); },
            [](LayerPage& p) { return LayerAdd(p.context, TLayerKind::Bits32); },
            LayersAt(TLayerRange::Of(3), true, false), "Layer Add (32bpp)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
3 32bpp "图层4" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels e29b03b5
active 3
)",
            true },
        { "add vector", [](LayerPage&) {}, [](LayerPage& p) { return LayerAdd(p.context, TLayerKind::Vector); },
            LayersAt(TLayerRange::Of(1), true, false), "Layer Add (Vector)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 vector "图层4" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
2 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
3 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 1
)",
            true },
        { "copy the moved ink", [](LayerPage& p) { Activate(p, 1); }, [](LayerPage& p) { return LayerCopy(p.context); },
            LayersAt(TLayerRange::Of(2), true, false), "Layer (Copy)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 8bpp "图层4" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
3 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 2
)" },
        { "rasterize the vector layer", [](LayerPage& p) { Activate(p, 2); },
            [](LayerPage& p) { return LayerRasterize(p.context); }, LayersAt(TLayerRange::Of(3), true, false),
            "Layer (Rasterize)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
3 32bpp "图层4" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels e29b03b5
active 3
)" },
        { "rasterize a raster layer is refused", [](LayerPage& p) { Activate(p, 1); },
            [](LayerPage& p) { return LayerRasterize(p.context); }, TChange(), nullptr, "" },
        { "delete the middle layer", [](LayerPage& p) { Activate(p, 1); },
            [](LayerPage& p) { return LayerDelete(p.context); }, LayersAt(TLayerRange::Of(1), false, true),
            "Layer (Delete)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 1
)",
            std::nullopt, R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "delete the top layer", [](LayerPage& p) { Activate(p, 2); },
            [](LayerPage& p) { return LayerDelete(p.context); }, LayersAt(TLayerRange::Of(2), false, true),
            "Layer (Delete)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
active 1
)" },
        // The menu offers a combine of two layers of one depth only.
        { "combine the ink into an 8bpp paper",
            [](LayerPage& p) {
                // ConvertTo8bpp takes no layer and works on the active one, so it must run while
                // the paper is still active. With the two lines swapped it would be applied to the
                // ink, and the paper would stay at 32 bits. Both happen before the page's text is
                // taken, so the undo has to return to the 8-bit paper, not the 32-bit one.
                p.doc.ConvertTo8bpp(false, nullptr);
                Activate(p, 1);
            },
            [](LayerPage& p) { return LayerCombine(p.context); }, LayersAt(TLayerRange::Span(0, 1), false, true),
            "Layer (Combine)",
            R"(0 8bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels e54ff5b5
1 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "combine the bottom layer is refused", [](LayerPage&) {},
            [](LayerPage& p) { return LayerCombine(p.context); }, TChange(), nullptr, "" },
        { "ink to 1bpp", [](LayerPage& p) { Activate(p, 1); },
            [](LayerPage& p) { return LayerConvert(p.context, TLayerConversion::To1bpp, 0, nullptr); },
            LayersAt(TLayerRange::Of(1), false, true), "Layer (to 1bpp)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 1bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels 0a1588f4
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 1
)" },
        { "ink to 32bpp", [](LayerPage& p) { Activate(p, 1); },
            [](LayerPage& p) { return LayerConvert(p.context, TLayerConversion::To32bpp, 0, nullptr); },
            LayersAt(TLayerRange::Of(1), false, true), "Layer (to 32bpp)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 32bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels e7438b9f
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 1
)" },
        { "paper to 8bpp", [](LayerPage&) {},
            [](LayerPage& p) { return LayerConvert(p.context, TLayerConversion::To8bpp, 0, nullptr); },
            LayersAt(TLayerRange::Of(0), false, true), "Layer (to 8bpp)",
            R"(0 8bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels f7a27ad7
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "1bpp ink to 8bpp with its colour baked",
            [](LayerPage& p) {
                // The ink has to be active first, since ConvertTo1bpp has no index either. The ink
                // still carries its colour ff0000c0 at 1bpp, and the expected text has ff000000
                // after the conversion: the colour has moved from the property into the pixels.
                // The plain conversions of the ink keep the property.
                Activate(p, 1);
                p.doc.ConvertTo1bpp(nullptr);
            },
            [](LayerPage& p) { return LayerConvert(p.context, TLayerConversion::To8bppBaked, 0, nullptr); },
            LayersAt(TLayerRange::Of(1), false, true), "Layer (to 8bpp)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff000000 pixels e306665f
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 1
)" },
        { "ink's halftone fixed",
            [](LayerPage& p) {
                Activate(p, 1);
                // Gives the ink a screen for the command to fix. Afterwards its text has no
                // "halftone" entry but a different pixel value, so the screen has gone from the
                // layer's settings into its pixels; the undo has to bring back both the setting
                // and the old pixels.
                p.doc.GetLayer(1)->SetHalftone(1, 60, true);
            },
            [](LayerPage& p) { return LayerConvert(p.context, TLayerConversion::Halftone, 0, nullptr); },
            LayersAt(TLayerRange::Of(1), false, true), "Layer (fix)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels 2013548a
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 1
)" },
        { "paper made opaque", [](LayerPage&) {},
            [](LayerPage& p) { return LayerConvert(p.context, TLayerConversion::Opaque, 0, nullptr); },
            LayersAt(TLayerRange::Of(0), false, true), "Layer (Opaque)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 58527988
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "paper to line art in green", [](LayerPage&) {},
            [](LayerPage& p) { return LayerConvert(p.context, TLayerConversion::LineArt, 0xFF20A040u, nullptr); },
            LayersAt(TLayerRange::Of(0), false, true), "Layer (Line)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 74ba8acf
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "mode of the active ink", [](LayerPage& p) { Activate(p, 1); },
            [](LayerPage& p) { return LayerSetMode(p.context, TLayerBlendMode::Add); }, Recomposed(1),
            "Layer Property (Mode)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 2 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 1
)" },
        { "opacity of the active paper", [](LayerPage&) {}, [](LayerPage& p) { return LayerSetOpacity(p.context, 77); },
            Recomposed(0), "Layer Property (Opacity)",
            R"(0 32bpp "Paper" shown alpha 77 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "clipping of the ink, paper active", [](LayerPage&) {},
            [](LayerPage& p) { return LayerSetMask(p.context, 1, TLayerMaskEdit::ToggleClipping); }, Recomposed(1),
            "Clipping", R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 clipping pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "mask of the vector layer, paper active", [](LayerPage&) {},
            [](LayerPage& p) { return LayerSetMask(p.context, 2, TLayerMaskEdit::ToggleMasking); }, Recomposed(2),
            "Mask", R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 mask 0
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "inverse mask of the ink, paper active", [](LayerPage& p) { p.doc.GetLayer(1)->prop.masking = true; },
            [](LayerPage& p) { return LayerSetMask(p.context, 1, TLayerMaskEdit::MaskInverse); }, Recomposed(1), "Mask",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 mask 1 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "mask outside the stack is refused", [](LayerPage&) {},
            [](LayerPage& p) { return LayerSetMask(p.context, 3, TLayerMaskEdit::ToggleMasking); }, TChange(), nullptr,
            "" },
        { "colour of the ink, vector layer active", [](LayerPage& p) { Activate(p, 2); },
            [](LayerPage& p) { return LayerSetColour(p.context, 1, 0xFFC02010u); }, Recomposed(1), "LayerColor",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ffc02010 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 2
)" },
        { "link the vector layer to the paper", [](LayerPage&) {},
            [](LayerPage& p) { return LayerToggleLink(p.context, 2); },
            [] {
                // Built in place because no helper fits: linking reports properties alone, with no
                // pixels, redraw or relayout. The linked layers are 0 and 2, and as a range is one
                // unbroken span it also takes in the ink at 1, whose text does not change.
                TChange change;
                change.properties = TLayerRange::Span(0, 2);
                return change;
            }(),
            "Link", R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 link 0 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 link 0
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "link the active layer is refused", [](LayerPage& p) { Activate(p, 1); },
            [](LayerPage& p) { return LayerToggleLink(p.context, 1); }, TChange(), nullptr, "" },
        { "properties of the ink, paper active", [](LayerPage&) {},
            [](LayerPage& p) {
                // The layer is looked up when the row runs, so hidden and locked flags set by a
                // test after the setup are carried into the edited copy too. The choice { 1, 85 }
                // is what shows as "halftone 85" in the text.
                const CMangaLayer& ink = *p.doc.GetLayer(1);
                return LayerSetProperties(p.context, 1, ink.prop, EditedInkProps(ink), THalftoneChoice { 1, 85 });
            },
            PropertiesSet(1), "Layer Property",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink 2" shown alpha 90 mode 1 at 3,5 size 37x23 colour ff0000c0 halftone 85 draft pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "properties with the same screen keep it", [](LayerPage&) {},
            [](LayerPage& p) {
                const CMangaLayer& ink = *p.doc.GetLayer(1);
                // The name, opacity, mode and draft flag change as in the row above, but the
                // choice { 0, 60 } leaves the text without a halftone entry: the second number
                // alone does not give the layer a screen.
                return LayerSetProperties(p.context, 1, ink.prop, EditedInkProps(ink), THalftoneChoice { 0, 60 });
            },
            PropertiesSet(1), "Layer Property",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink 2" shown alpha 90 mode 1 at 3,5 size 37x23 colour ff0000c0 draft pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 0
)" },
        { "halftone of the ink, vector layer active", [](LayerPage& p) { Activate(p, 2); },
            [](LayerPage& p) {
                // The properties are passed as they stand, so the screen is the one difference in
                // the text. The layer is named by its index while the vector layer is active, and
                // the active layer must stay 2.
                return LayerSetHalftone(p.context, 1, p.doc.GetLayer(1)->prop, THalftoneChoice { 1, 45 });
            },
            PropertiesSet(1), "Layer Property (Halftone)",
            R"(0 32bpp "Paper" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000 pixels 84171709
1 8bpp "Ink" shown alpha 180 mode 0 at 3,5 size 37x23 colour ff0000c0 halftone 45 pixels fdfc6d27
2 vector "Balloons" shown alpha 255 mode 0 at 0,0 size 37x23 colour ff000000
  object 0 kind 1 at 5,6 size 11x4
active 2
)" },
    };
    return rows;
}

// Peeks without taking the step, so the undo that follows still finds it. With no step it gives
// "(none)", so a row that failed to record shows up as a readable mismatch and not as a null
// pointer.
std::string StepCaption(const CMangaUndo& undo)
{
    const TUndoData* step = undo.PeekUndo();
    return step ? step->caption : std::string("(none)");
}

// The parameter is an index into Rows(), not a row, so the test bodies and the name generator look
// up the same entry. The class holds no state; each test builds its own LayerPage.
class LayerCommands : public ::testing::TestWithParam<size_t> { };

// Guards the fixture by itself. When this fails along with many rows, look at LayerPage or PageLog
// before the commands, as the rows' texts were written for exactly this page.
TEST(LayerCommandsPage, TheFixtureReadsAsItsText)
{
    LayerPage page;
    EXPECT_EQ(PageLog(page.doc), kPageLog);
}

// Follows one edit through run, undo and redo and compares the page's text at each stop. The
// result of Counts between the run and the undo is dropped on purpose: the call settles the edited
// layers' histograms, so that counts left over from the edit would show in the check after the
// undo.
TEST_P(LayerCommands, RunUndoRedo)
{
    const Row& row = Rows()[GetParam()];
    LayerPage page;
    row.setup(page);
    const std::string before = PageLog(page.doc);
    // Taken after the setup, like the text, so a step that the setup might record is not put down
    // to the row's edit.
    const uint64_t position = page.undo.GetPosition();

    EXPECT_EQ(row.run(page), row.change);
    // The layer information reads the edited page's counts.
    Counts(page.doc);
    const std::string after = PageLog(page.doc);
    EXPECT_EQ(after, row.after[0] ? std::string(row.after) : before);
    // Most rows leave the flag open; the rows that add a layer state it, and adding a 1bpp layer
    // is the one that expects it to stay false.
    if (row.modified) {
        EXPECT_EQ(page.doc.modified, *row.modified);
    }
    // A refused row ends here. It must not have added a step, and an undo now would have nothing
    // of this edit to take back.
    if (!row.caption) {
        EXPECT_EQ(page.undo.GetPosition(), position);
        return;
    }
    EXPECT_EQ(StepCaption(page.undo), row.caption);

    SilentUndoDisplay display;
    // The first argument picks the direction, 0 for undo and 1 for redo. The text compared next
    // includes the active layer, so the undo has to restore that as well as the layers.
    ExecuteUndoRedo(0, page.doc, page.undo, display);
    EXPECT_EQ(PageLog(page.doc), before);
    // The layer information shows the counts of the layers put back.
    for (const LayerCounts& layer : Counts(page.doc))
        EXPECT_TRUE(layer.shown == layer.counted);
    ExecuteUndoRedo(1, page.doc, page.undo, display);
    // Redo normally has to give the same text as the first run. Deleting the middle layer is the
    // exception: the edit itself leaves layer 1 active, while its redo leaves layer 0 active, so
    // that row has its own text in afterRedo.
    EXPECT_EQ(PageLog(page.doc), row.afterRedo ? std::string(row.afterRedo) : after);
}

// A busy page refuses every row: nothing changed, nothing recorded.
TEST_P(LayerCommands, BusyPageRefuses)
{
    const Row& row = Rows()[GetParam()];
    LayerPage page;
    row.setup(page);
    const std::string before = PageLog(page.doc);
    const uint64_t position = page.undo.GetPosition();
    // Set after the setup, since the setup edits the page itself and is not what is being refused.
    // From here on the command has to notice the flag by itself.
    page.system.busy = true;
    EXPECT_TRUE(row.run(page).Empty());
    EXPECT_EQ(PageLog(page.doc), before);
    EXPECT_EQ(page.undo.GetPosition(), position);
}

// The panel edits hidden and locked layers as any other (its menus keep
// what a locked layer must not take off): the same change, one step.
TEST_P(LayerCommands, HiddenLockedLayersTakeTheEdit)
{
    const Row& row = Rows()[GetParam()];
    LayerPage page;
    row.setup(page);
    // The flags go on all layers, as some rows work on the active layer and others on one named by
    // index. They are written straight into the properties, after the setup and before the
    // position is read.
    for (int32_t i = 0; i < page.doc.GetLayerCount(); ++i) {
        page.doc.GetLayer(i)->prop.visible = false;
        page.doc.GetLayer(i)->prop.locked = true;
    }
    const uint64_t position = page.undo.GetPosition();
    // The page's text is not compared here, because the rows' texts describe shown layers. The
    // same change and the presence of a step are enough to tell that the edit was neither refused
    // nor handled differently.
    EXPECT_EQ(row.run(page), row.change);
    // Comparing two booleans covers both kinds of row: one with a caption must move the position,
    // and a refused one must leave it.
    EXPECT_EQ(page.undo.GetPosition() != position, row.caption != nullptr);
}

// The list's smoothing keys set the active layer's mode unrecorded, even
// on a busy page, and say the objects drawn anew.
TEST(LayerCommandsPage, SmoothingIsSetUnrecordedEvenWhileBusy)
{
    LayerPage page;
    page.doc.SetActiveLayer(2);
    page.system.busy = true;
    const uint64_t position = page.undo.GetPosition();
    TChange expected = TChange::Objects(2);
    expected.AddPixels(2, NRECT());
    expected.relayout = true;
    // The 2 here is the smoothing value, not the layer. The command takes no index and works on
    // the active layer, which happens to be 2 as well; the checks below tell them apart by reading
    // aa from layer 2 and from the untouched paper.
    EXPECT_EQ(LayerSetSmoothing(page.context, 2), expected);
    EXPECT_EQ(page.doc.GetLayer(2)->prop.aa, 2);
    EXPECT_EQ(page.doc.GetLayer(0)->prop.aa, 0);
    EXPECT_EQ(page.undo.GetPosition(), position);
}

// Range leaves out its end, so the indexes run from 0 to the last row. Both bounds are size_t to
// match the parameter type, and a new row gets its tests without a change here.
INSTANTIATE_TEST_SUITE_P(Table, LayerCommands, ::testing::Range(size_t { 0 }, Rows().size()),
    [](const ::testing::TestParamInfo<size_t>& info) {
        std::string name;
        // GoogleTest takes only letters, digits and underscores in these names, so "ink's halftone
        // fixed" becomes "ink_s_halftone_fixed". Names must also be unique, so two rows may not
        // differ in punctuation alone. The cast is needed because isalnum is undefined for a
        // negative char.
        for (const char* c = Rows()[info.param].name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

// What a 32-bit layer holds, byte for byte: its offsets and opacity, and
// every tile position absent or with its whole tile.
struct LayerBytes {
    int32_t ofsx = 0, ofsy = 0, alpha = 0;
    // One entry for each tile position, empty where the tile is absent. An absent tile therefore
    // differs from a tile full of zeros, which has 16,384 entries.
    std::vector<std::vector<uint32_t>> tiles;
    bool operator==(const LayerBytes&) const = default;
};

LayerBytes BytesOf(const CMangaLayer& layer)
{
    LayerBytes out { layer.prop.ofsx, layer.prop.ofsy, layer.prop.alpha, {} };
    const CImageTile32& image = layer.pixels32;
    for (int32_t r = 0; r < image.TilesDown(); ++r) {
        for (int32_t c = 0; c < image.TilesAcross(); ++c) {
            // The entry is added before the tile is looked up, so an absent tile keeps its place.
            // Without that, later tiles would move up and a hole in the wrong position could go
            // unnoticed.
            out.tiles.emplace_back();
            // The whole 128 x 128 tile is copied, also at the right and bottom edges where part of
            // it lies outside the layer, so stray values out there count as a difference too.
            if (const CImage32* tile = image.FindTile(c, r))
                out.tiles.back().assign(tile->Data(), tile->Data() + 128 * 128);
        }
    }
    return out;
}

// Noise that no coder shrinks, so each layer's record passes 4 MB.
void FillWithNoise(CImageTile32& image, uint32_t seed)
{
    // One row buffer serves the whole image. The seed runs on from row to row, so the rows differ
    // from each other.
    std::vector<uint32_t> row(static_cast<size_t>(image.Width()));
    for (int32_t y = 0; y < image.Height(); ++y) {
        for (uint32_t& p : row) {
            // Unsigned arithmetic wraps at 32 bits by definition, so a given seed gives the same
            // noise on every platform and a failure can be repeated.
            seed = seed * 1664525u + 1013904223u;
            p = seed;
        }
        image.WriteSpan(row.data(), 0, y, image.Width());
    }
}

// Combining two noisy 32-bit layers at different offsets, the upper at
// partial opacity, then undoing and redoing it gives back the very bytes
// of both layers and of the merge, twice over: the second page's records
// are written into pages the first page's records left.
TEST(LayerCommandsPage, CombiningNoisyLayersUndoesAndRedoesByteForByte)
{
    for (const uint32_t seed : { 7u, 91u }) {
        SCOPED_TRACE(seed);
        // 1150 x 1030 pixels of 4 bytes are 4,738,000 bytes, above 4 MB (4,194,304), and still
        // above it without the tile of 65,536 bytes freed below. A smaller page would no longer
        // reach that size.
        CommandPage page(1150, 1030, TLayerKind::Bits32);
        CMangaLayer& lower = *page.doc.GetLayer(0);
        FillWithNoise(lower.pixels32, seed);
        // Leaves a hole inside the noise. The undo has to bring it back as an absent tile; one
        // filled with zeros would not match in BytesOf.
        lower.pixels32.FreeTile(2, 3);
        lower.prop.ofsx = -6;
        lower.prop.ofsy = 4;
        CMangaLayer& upper = *page.doc.AddLayer32(nullptr);
        FillWithNoise(upper.pixels32, seed + 1);
        // Against the lower layer at (-6, 4) the upper one is shifted by 37 and -21. Neither is a
        // multiple of 128, so the tiles of the two layers do not line up and the merge has to work
        // across tile borders.
        upper.prop.ofsx = 31;
        upper.prop.ofsy = -17;
        upper.prop.alpha = 170;
        // Both layers are copied out before the combine, because the references lower and upper
        // must not be used once the command has replaced the layers.
        const LayerBytes lowerBefore = BytesOf(lower);
        const LayerBytes upperBefore = BytesOf(upper);

        // Combines the active layer with the one below it, so it relies on AddLayer32 leaving the
        // new layer active; on the bottom layer it would be refused. The returned change is not
        // looked at, and the layer count that follows shows whether the merge took place.
        LayerCombine(page.context);
        ASSERT_EQ(page.doc.GetLayerCount(), 1);
        const LayerBytes merged = BytesOf(*page.doc.GetLayer(0));
        // Makes sure the merge did something. If it equalled the lower layer, the later
        // comparisons could hardly tell a merged page from one that had just lost its upper layer.
        EXPECT_NE(merged, lowerBefore);

        SilentUndoDisplay display;
        // The second pass undoes what a redo produced, not what the command produced, so it shows
        // that a redo leaves the step fit to be undone again.
        for (int pass = 0; pass < 2; ++pass) {
            ExecuteUndoRedo(0, page.doc, page.undo, display);
            // An ASSERT, not an EXPECT, so that a wrong count ends the test before GetLayer(1) is
            // dereferenced.
            ASSERT_EQ(page.doc.GetLayerCount(), 2);
            EXPECT_EQ(BytesOf(*page.doc.GetLayer(0)), lowerBefore);
            EXPECT_EQ(BytesOf(*page.doc.GetLayer(1)), upperBefore);
            ExecuteUndoRedo(1, page.doc, page.undo, display);
            ASSERT_EQ(page.doc.GetLayerCount(), 1);
            EXPECT_EQ(BytesOf(*page.doc.GetLayer(0)), merged);
        }
    }
}

} // namespace
} // namespace kiln
