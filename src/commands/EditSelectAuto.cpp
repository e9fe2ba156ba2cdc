#include "commands/EditSelectAuto.h"

#include <string>

#include "commands/CEditFrame.h"
#include "commands/TEditContext.h"
#include "engine/CAnts.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/EditRefresh.h"
#include "engine/FloodFillRendered.h"
#include "image/CImageTile.h"
#include "image/DilateMask8.h"
#include "image/FloodFillTile.h"
#include "image/ImageClip.h"
#include "image/SmoothMaskEdges.h"
#include "image/TBltInfo8.h"
#include "platform/Cursor.h"
#include "toolstate/CMangaControl.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// The wand page of the tool options, as the command reads it.
struct TWandSettings {
    int32_t source = 0; // 0 the rendered page, 1 the active layer
    int32_t threshold = 16;
    bool sampleSelection = true;
    bool antialias = false;
};

TWandSettings SettingsOf(const TEditContext& context)
{
    TWandSettings settings;
    if (const CMangaControl* control = context.control) {
        settings.source = control->wandSource;
        settings.threshold = control->wandThreshold;
        settings.sampleSelection = control->wandRef;
        settings.antialias = control->wandAA;
    }
    return settings;
}

const char* Caption(TSelectMode mode)
{
    switch (mode) {
    case TSelectMode::Add:
        return "Select (+Auto)";
    case TSelectMode::Subtract:
        return "Select (-Auto)";
    case TSelectMode::New:
        break;
    }
    return "Select (Auto)";
}

// The region grown from the seed, in the coordinates of what was grown,
// and where those lie on the canvas.
struct TRegion {
    CImageTile8 mask;
    int32_t ox = 0, oy = 0;
};

// The active layer's own pixels: the tolerance fill on 32 bits, exact
// equality on the others (a vector layer through its raster on the page).
bool GrowOnLayer(CMangaEngine& document, CMangaLayer& layer, TRegion& region, int32_t x, int32_t y, int32_t threshold,
    ProgressCallback progress)
{
    region.ox = layer.prop.ofsx;
    region.oy = layer.prop.ofsy;
    const int32_t px = x - region.ox, py = y - region.oy;
    switch (layer.kind) {
    case TLayerKind::Bits32:
        region.mask.Resize(layer.pixels32.Width(), layer.pixels32.Height());
        return FloodFillTile32(layer.pixels32, region.mask, px, py, 255, threshold, nullptr, progress);
    case TLayerKind::Bits8:
        region.mask.Resize(layer.pixels8.Width(), layer.pixels8.Height());
        return FloodFillTileExact8(layer.pixels8, region.mask, px, py, 255, progress);
    case TLayerKind::Bits1:
        region.mask.Resize(layer.pixels1.Width(), layer.pixels1.Height());
        return FloodFillTileExact1(layer.pixels1, region.mask, px, py, 255, progress);
    case TLayerKind::Vector: {
        CImageTile32 raster;
        raster.Resize(document.width, document.height);
        // A stop while drawing the objects is a cancel of the wand.
        if (!layer.RasterizeVectorsTo(raster, progress))
            return false;
        region.mask.Resize(document.width, document.height);
        return FloodFillTileExact32(raster, region.mask, px, py, 255, progress);
    }
    }
    return false;
}

bool Grow(CMangaEngine& document, const TWandSettings& settings, TRegion& region, int32_t x, int32_t y,
    ProgressCallback progress)
{
    if (settings.source != 1) {
        region.mask.Resize(document.width, document.height);
        const bool ok = FloodFillRendered(
            document, region.mask, x, y, 255, settings.threshold, settings.sampleSelection, nullptr, progress);
        document.ClearOverlay();
        return ok;
    }
    CMangaLayer* layer = document.GetActiveLayer();
    return layer && GrowOnLayer(document, *layer, region, x, y, settings.threshold, progress);
}

} // namespace

void EditSelectAuto(
    TEditContext& context, int32_t x, int32_t y, TSelectMode mode, int32_t widening, ProgressCallback progress)
{
    CEditFrame frame(context, CEditFrame::Scope::Selection, CEditFrame::Length::Long);
    if (!frame)
        return;
    CMangaEngine& document = frame.Document();
    const TWandSettings settings = SettingsOf(context);
    TRegion region;
    if (!Grow(document, settings, region, x, y, progress))
        return;
    if (widening > 0 && !DilateMask8(region.mask, widening, progress))
        return;
    // A Stop still waiting after the last report leaves the selection too.
    if (!EndStoppablePart())
        return;
    if (settings.antialias)
        SmoothMaskEdges(region.mask, region.mask.GetTileBounds());

    CMangaSelect& s = *frame.Selection();
    s.state = 2;
    const WaitCursorScope wait;
    const NRECT t = region.mask.GetTileBounds();
    // The region on the canvas; the grown image may reach past it (a layer
    // at an offset, the tiles beyond the last column).
    NRECT b(t.x + region.ox, t.y + region.oy, t.width, t.height);
    const bool onCanvas = ClipRectToImage(s.mask.Width(), s.mask.Height(), b);
    if (!onCanvas)
        b = NRECT();
    const NRECT canvas(0, 0, s.mask.Width(), s.mask.Height());
    frame.RecordSelection(mode == TSelectMode::New ? canvas : b, Caption(mode));

    if (mode == TSelectMode::New)
        s.mask.FreeTiles();
    if (onCanvas) {
        TBltInfo8 info;
        info.op = mode == TSelectMode::Subtract ? BltOp::Subtract : BltOp::AddConst;
        info.opacity = 255;
        s.mask.Blt(info, b.x, b.y, region.mask, b.x - region.ox, b.y - region.oy, b.width, b.height);
    }
    if (mode == TSelectMode::New)
        EditRefreshSelectionReplaced(document, s, b.x, b.y, b.width, b.height);
    else
        EditRefreshSelectionRect(document, s, b.x, b.y, b.width, b.height);
    BuildSelectionOutline(s.ants, s.mask);
}

} // namespace kiln
