#include "commands/EditFillMask.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "image/CHalftoneData.h"
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"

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

// The write of one depth: the masked blit with a selection, the plain one
// without, then the tiles left empty freed.
template <class Tiles, class Info, class Plain>
void WriteThroughMask(Tiles& tiles, const Info& info, const CImageTile8& mask, const TFillPlan& plan, Plain plain)
{
    const NRECT& b = plan.bounds;
    if (plan.selection)
        tiles.BltMask8Selected(info, plan.DestX(), plan.DestY(), mask, b.x, b.y, b.width, b.height, *plan.selection);
    else
        plain(tiles, info);
    tiles.FreeEmptyTilesInRect(plan.DestX(), plan.DestY(), b.width, b.height);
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
    const uint32_t r = (colour >> 16) & 255, g = (colour >> 8) & 255, b = colour & 255;
    return static_cast<uint8_t>(255 - (r + g + b) / 3);
}

bool IsDarkColour(uint32_t colour)
{
    const uint32_t r = (colour >> 16) & 255, g = (colour >> 8) & 255, b = colour & 255;
    return (r * 19595 + g * 38469 + b * 7471) / 65535 < 128;
}

NRECT EditFillMaskLayer32(
    uint32_t colour, const CImageTile8& mask, CMangaEngine& document, CMangaUndo& undo, const std::string& caption)
{
    TFillPlan plan;
    if (!PlanFill(mask, document, TLayerKind::Bits32, plan))
        return NRECT();
    CImageTile32& tiles = plan.layer->pixels32;
    undo.PushPixels32(tiles, plan.changed, plan.index, caption);
    if (plan.bounds.IsNull())
        return plan.changed;
    TBltInfo32 info;
    // A protected layer keeps its alpha: transparent pixels stay so.
    info.op = plan.layer->prop.protectAlpha ? BltOp::Normal : BltOp::NormalAlpha;
    info.paintColor = colour;
    const NRECT& b = plan.bounds;
    WriteThroughMask(tiles, info, mask, plan, [&](CImageTile32& t, const TBltInfo32& i) {
        t.BltTile8(i, plan.DestX(), plan.DestY(), mask, b.x, b.y, b.width, b.height);
    });
    return plan.changed;
}

NRECT EditFillMaskLayer8(
    uint32_t colour, const CImageTile8& mask, CMangaEngine& document, CMangaUndo& undo, const std::string& caption)
{
    TFillPlan plan;
    if (!PlanFill(mask, document, TLayerKind::Bits8, plan))
        return NRECT();
    CImageTile8& tiles = plan.layer->pixels8;
    undo.PushPixels8(tiles, plan.changed, plan.index, caption);
    if (plan.bounds.IsNull())
        return plan.changed;
    TBltInfo8 info;
    info.op = BltOp::PaintValue;
    info.paintValue = InkValueOf(colour);
    const NRECT& b = plan.bounds;
    WriteThroughMask(tiles, info, mask, plan, [&](CImageTile8& t, const TBltInfo8& i) {
        t.BltTrack(i, plan.DestX(), plan.DestY(), mask, b.x, b.y, b.width, b.height);
    });
    return plan.changed;
}

NRECT EditFillMaskLayer1(
    uint32_t colour, const CImageTile8& mask, CMangaEngine& document, CMangaUndo& undo, const std::string& caption)
{
    TFillPlan plan;
    if (!PlanFill(mask, document, TLayerKind::Bits1, plan))
        return NRECT();
    CImageTile1& tiles = plan.layer->pixels1;
    undo.PushPixels1(tiles, plan.changed, plan.index, caption);
    if (plan.bounds.IsNull())
        return plan.changed;
    const NRECT& b = plan.bounds;
    WriteThroughMask(tiles, BitOpFor(colour), mask, plan, [&](CImageTile1& t, const TBltInfo1& i) {
        t.BltMask8Rect(i, plan.DestX(), plan.DestY(), mask, b.x, b.y, b.width, b.height);
    });
    return plan.changed;
}

NRECT EditFillMaskLayer1Halftone(uint32_t colour, const CImageTile8& mask, int32_t lines, int32_t dpi,
    CMangaEngine& document, CMangaUndo& undo, const std::string& caption)
{
    TFillPlan plan;
    if (!PlanFill(mask, document, TLayerKind::Bits1, plan))
        return NRECT();
    CImageTile1& tiles = plan.layer->pixels1;
    undo.PushPixels1(tiles, plan.changed, plan.index, caption);
    if (plan.bounds.IsNull())
        return plan.changed;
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
