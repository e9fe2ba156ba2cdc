#include "commands/EditFillMask.h"

#include <algorithm>

#include "commands/CStoppableEdit.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "image/CHalftoneData.h"
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "util/PixelTypes.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// What every depth works out before it writes: the layer, its index for
// the undo store, the selection mask when one limits the write, the
// mask's whole-tile bounds B (canvas pixels) and the rectangle R that can
// change (layer pixels).
struct TFillPlan {
    CMangaLayer* layer = nullptr;
    int32_t index = -1;
    const CImageTile8* selection = nullptr;
    NRECT bounds;
    NRECT changed;

    // Destination origin of B in the layer.
    int32_t DestX() const { return bounds.x - layer->prop.ofsx; }
    int32_t DestY() const { return bounds.y - layer->prop.ofsy; }
};

NRECT ToLayer(const NRECT& r, const CMangaLayer& layer)
{
    if (r.IsNull())
        return r;
    return NRECT(r.x - layer.prop.ofsx, r.y - layer.prop.ofsy, r.width, r.height);
}

bool PlanFill(const CImageTile8& mask, CMangaEngine& document, TLayerKind kind, TFillPlan& plan)
{
    plan.layer = document.GetActiveLayer();
    if (!plan.layer || plan.layer->kind != kind)
        return false;
    plan.index = document.GetLayerCount() > 0 ? document.GetActiveLayerIndex() : -1;
    if (const CMangaSelect* selection = document.GetActiveSelection(); selection && selection->mask.HasAnyTile())
        plan.selection = &selection->mask;
    plan.bounds = mask.GetWholeTileBounds();
    plan.changed = ToLayer(plan.bounds, *plan.layer);
    if (plan.selection) {
        const NRECT painted = plan.changed;
        plan.changed.Intersect(painted, ToLayer(plan.selection->GetWholeTileBounds(), *plan.layer));
    }
    return true;
}

// What differs between the depths: the layer's tiles, the undo writer and
// the blit without a selection.
template <class Tiles, class Info> struct TFillDepth {
    Tiles CMangaLayer::*pixels;
    TLayerKind kind;
    void (CMangaUndo::*record)(const Tiles&, const NRECT&, int32_t, std::string);
    bool (Tiles::*plain)(const Info&, int32_t, int32_t, const CImageTile8&, int32_t, int32_t, int32_t, int32_t);
};

const TFillDepth<CImageTile32, TBltInfo32> kDepth32 { &CMangaLayer::pixels32, TLayerKind::Bits32,
    &CMangaUndo::PushPixels32, &CImageTile32::BltTile8 };
const TFillDepth<CImageTile8, TBltInfo8> kDepth8 { &CMangaLayer::pixels8, TLayerKind::Bits8, &CMangaUndo::PushPixels8,
    &CImageTile8::BltTrack };
const TFillDepth<CImageTile1, TBltInfo1> kDepth1 { &CMangaLayer::pixels1, TLayerKind::Bits1, &CMangaUndo::PushPixels1,
    &CImageTile1::BltMask8Rect };

// Plans the fill and records its undo entry before anything is written;
// null when the active layer is not of the depth.
template <class Tiles, class Info>
Tiles* PlanAndRecord(const TFillDepth<Tiles, Info>& depth, const CImageTile8& mask, CMangaEngine& document,
    CMangaUndo& undo, const std::string& caption, TFillPlan& plan)
{
    if (!PlanFill(mask, document, depth.kind, plan))
        return nullptr;
    Tiles& tiles = plan.layer->*depth.pixels;
    (undo.*depth.record)(tiles, plan.changed, plan.index, caption);
    return &tiles;
}

// The masked blit with a selection, the plain one without, over the rows
// top .. top + rows - 1 of the plan's bounds.
template <class Tiles, class Info>
void BlitRows(const TFillDepth<Tiles, Info>& depth, const Info& info, const TFillPlan& plan, const CImageTile8& mask,
    Tiles& tiles, int32_t top, int32_t rows)
{
    const NRECT& b = plan.bounds;
    const int32_t destY = plan.DestY() + (top - b.y);
    if (plan.selection)
        tiles.BltMask8Selected(info, plan.DestX(), destY, mask, b.x, top, b.width, rows, *plan.selection);
    else
        (tiles.*depth.plain)(info, plan.DestX(), destY, mask, b.x, top, b.width, rows);
}

// The whole fill of one depth, then the tiles left empty freed. makeInfo
// gives the blit record for the layer. The undo entry is held while the
// fill writes band by band, so that a stop can put the layer back.
template <class Tiles, class Info, class MakeInfo>
NRECT FillLayer(const TFillDepth<Tiles, Info>& depth, MakeInfo makeInfo, const CImageTile8& mask,
    CMangaEngine& document, CMangaUndo& undo, const std::string& caption, TFillProgress run)
{
    TFillPlan plan;
    if (!PlanFill(mask, document, depth.kind, plan))
        return plan.changed;
    Tiles& tiles = plan.layer->*depth.pixels;
    std::unique_ptr<TUndoData> held;
    // Memory refused before the write (the mask, the record) leaves the
    // layer alone, as a stop does; one refused during it ends the bands.
    if (!CStoppableEdit::HoldWhole(held, [&] { return undo.HoldPixels(tiles, plan.changed, plan.index, caption); })) {
        if (run.stopped)
            *run.stopped = true;
        return NRECT();
    }
    const NRECT& b = plan.bounds;
    if (!b.IsNull()) {
        const Info info = makeInfo(*plan.layer);
        // Bands of whole tile rows of the mask.
        constexpr int32_t kBand = 128;
        for (int32_t top = b.y; top < b.y + b.height; top += kBand) {
            BlitRows(depth, info, plan, mask, tiles, top, std::min(kBand, b.y + b.height - top));
            const bool last = top + kBand >= b.y + b.height;
            // After the last band a Stop still waiting among the events
            // is taken before Stop greys.
            if (!ReportProgress(run.progress, top + kBand - b.y, b.height)
                || (last && run.progress && !EndStoppablePart())) {
                if (held)
                    CMangaUndo::PutBackHeld(*held, tiles);
                if (run.stopped)
                    *run.stopped = true;
                return NRECT();
            }
        }
        tiles.FreeEmptyTilesInRect(plan.DestX(), plan.DestY(), b.width, b.height);
    }
    undo.CommitHeld(std::move(held));
    return plan.changed;
}

TBltInfo1 BitOpFor(uint32_t colour)
{
    TBltInfo1 info;
    info.op = IsDarkColour(colour) ? BltOp::Or : BltOp::Subtract;
    return info;
}

} // namespace

uint8_t InkValueOf(uint32_t colour)
{
    return static_cast<uint8_t>(255 - PixelAverage(&colour));
}

bool IsDarkColour(uint32_t colour)
{
    return PixelLuminance(&colour) < 128;
}

namespace {

TBltInfo32 PaintInfo32(uint32_t colour, const CMangaLayer& layer)
{
    TBltInfo32 info;
    // A protected layer keeps its alpha: transparent pixels stay so.
    info.op = layer.prop.protectAlpha ? BltOp::Normal : BltOp::NormalAlpha;
    info.paintColor = colour;
    return info;
}

TBltInfo8 PaintInfo8(uint32_t colour)
{
    TBltInfo8 info;
    info.op = BltOp::PaintValue;
    info.paintValue = InkValueOf(colour);
    return info;
}

// The blit of BlitRows onto a picture with no undo: the whole coverage.
template <class Tiles, class Info>
void PaintCoverage(const TFillDepth<Tiles, Info>& depth, const Info& info, const CImageTile8& coverage,
    const CImageTile8* selection, int32_t dx, int32_t dy, Tiles& picture)
{
    const int32_t w = coverage.Width(), h = coverage.Height();
    if (selection)
        picture.BltMask8Selected(info, dx, dy, coverage, 0, 0, w, h, *selection);
    else
        (picture.*depth.plain)(info, dx, dy, coverage, 0, 0, w, h);
}

} // namespace

NRECT EditFillMaskLayer32(uint32_t colour, const CImageTile8& mask, CMangaEngine& document, CMangaUndo& undo,
    const std::string& caption, TFillProgress run)
{
    const auto makeInfo = [colour](const CMangaLayer& layer) { return PaintInfo32(colour, layer); };
    return FillLayer(kDepth32, makeInfo, mask, document, undo, caption, run);
}

NRECT EditFillMaskLayer8(uint32_t colour, const CImageTile8& mask, CMangaEngine& document, CMangaUndo& undo,
    const std::string& caption, TFillProgress run)
{
    const auto makeInfo = [colour](const CMangaLayer&) { return PaintInfo8(colour); };
    return FillLayer(kDepth8, makeInfo, mask, document, undo, caption, run);
}

void PaintCoverage32(uint32_t colour, const CMangaLayer& layer, const CImageTile8& coverage,
    const CImageTile8* selection, int32_t dx, int32_t dy, CImageTile32& picture)
{
    PaintCoverage(kDepth32, PaintInfo32(colour, layer), coverage, selection, dx, dy, picture);
}

void PaintCoverage8(uint32_t colour, const CImageTile8& coverage, const CImageTile8* selection, int32_t dx, int32_t dy,
    CImageTile8& picture)
{
    PaintCoverage(kDepth8, PaintInfo8(colour), coverage, selection, dx, dy, picture);
}

NRECT EditFillMaskLayer1(uint32_t colour, const CImageTile8& mask, CMangaEngine& document, CMangaUndo& undo,
    const std::string& caption, TFillProgress run)
{
    return FillLayer(
        kDepth1, [colour](const CMangaLayer&) { return BitOpFor(colour); }, mask, document, undo, caption, run);
}

NRECT EditFillMaskLayer1Halftone(uint32_t colour, const CImageTile8& mask, int32_t lines, int32_t dpi,
    CMangaEngine& document, CMangaUndo& undo, const std::string& caption)
{
    TFillPlan plan;
    CImageTile1* layerBits = PlanAndRecord(kDepth1, mask, document, undo, caption, plan);
    if (!layerBits || plan.bounds.IsNull())
        return plan.changed;
    CImageTile1& tiles = *layerBits;
    // A refused screen setting leaves the screen unbuilt, which answers a
    // plain threshold at one half.
    CHalftoneData screen;
    screen.SetScreen(lines, dpi);
    CImageTile1 bits;
    bits.Resize(mask.Width(), mask.Height());
    screen.ScreenRect(bits, mask, 0, 0, mask.Width(), mask.Height());

    const TBltInfo1 info = BitOpFor(colour);
    const NRECT& b = plan.bounds;
    if (!plan.selection) {
        tiles.Blt(info, plan.DestX(), plan.DestY(), bits, b.x, b.y, b.width, b.height);
    } else if (bits.Width() == plan.selection->Width() && bits.Height() == plan.selection->Height()) {
        // Pixel by pixel where a screen bit meets a selection value of at
        // least 128, visiting only rows where both have tiles.
        const uint8_t value = info.op == BltOp::Or ? 1 : 0;
        uint8_t* screenRow = bits.RowBuffer();
        uint8_t* selectionRow = plan.selection->RowBuffer();
        NRECT area;
        area.Intersect(b, NRECT(0, 0, bits.Width(), bits.Height()));
        for (int32_t y = area.y; y < area.y + area.height; ++y) {
            if (!bits.RowHasTiles(area.x, y, area.width) || !plan.selection->RowHasTiles(area.x, y, area.width))
                continue;
            bits.ReadRow(screenRow, area.x, y, area.width);
            plan.selection->ReadRow(selectionRow, area.x, y, area.width);
            for (int32_t x = area.x; x < area.x + area.width; ++x) {
                if ((screenRow[x >> 3] >> (x & 7) & 1) && selectionRow[x] >= 128)
                    tiles.SetPixel(x - plan.layer->prop.ofsx, y - plan.layer->prop.ofsy, value);
            }
        }
    }
    tiles.FreeEmptyTilesInRect(plan.DestX(), plan.DestY(), b.width, b.height);
    return plan.changed;
}

} // namespace kiln
