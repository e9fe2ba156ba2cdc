#include "commands/EditFillSelected.h"

#include "commands/CEditFrame.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "image/CImageTile.h"
#include "image/DilateMask8.h"
#include "image/ErodeMask8.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "image/TFillInfo32.h"
#include "toolstate/CMangaControl.h"
#include "util/PixelTypes.h"

#include <string>

namespace kiln {

namespace {

// The frame's layer painted within area (canvas pixels; null: the whole
// canvas); the window lays itself out again.
TChange LayerChanged(const CEditFrame& frame, const NRECT& area = {})
{
    TChange change = TChange::Pixels(frame.LayerIndex(), area);
    change.relayout = true;
    return change;
}

enum class MaskPaint : uint8_t {
    Fill, // the colour; a protected 32-bit layer keeps its alpha
    Border, // the colour over transparent pixels too
    Clear, // the mask erased out
};

uint8_t InkOf(uint32_t colour)
{
    return static_cast<uint8_t>(255 - PixelLuminance(&colour));
}

// The mask of the active selection when it holds a tile, else null.
const CImageTile8* SelectionMask(const CEditFrame& frame)
{
    const CMangaSelect* selection = frame.Selection();
    return selection && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
}

template <class Tiles, class Info>
using MaskBlit = bool (Tiles::*)(const Info&, int32_t, int32_t, const CImageTile8&, int32_t, int32_t, int32_t, int32_t);

// One depth of the paint through a mask: the layer rectangle recorded,
// the mask's area blitted in under info, the tiles a clear emptied freed;
// false, nothing recorded or changed, when memory refused it.
template <class Tiles, class Info>
bool RecordAndBlit(CEditFrame& frame, Tiles& tiles, MaskBlit<Tiles, Info> blit, const Info& info,
    const CImageTile8& mask, const NRECT& area, const NRECT& rect, const char* caption)
{
    return frame.WriteWhole(tiles, rect, caption, [&] {
        (tiles.*blit)(info, rect.x, rect.y, mask, area.x, area.y, area.width, area.height);
        if (info.op == BltOp::Erase || info.op == BltOp::Subtract)
            tiles.FreeEmptyTilesInRect(rect.x, rect.y, rect.width, rect.height);
    });
}

// The layer painted through a canvas-sized mask, as far as its whole
// tiles reach, then refreshed. Mask pixel (bx, by) paints layer pixel
// (bx - ofsx, by - ofsy).
void PaintThroughMask(CEditFrame& frame, const CImageTile8& mask, uint32_t colour, MaskPaint paint, const char* caption)
{
    CMangaLayer& layer = *frame.Layer();
    const NRECT area = mask.GetWholeTileBounds();
    NRECT rect = area;
    if (!rect.IsNull()) {
        rect.x -= layer.prop.ofsx;
        rect.y -= layer.prop.ofsy;
    }
    const bool clear = paint == MaskPaint::Clear;
    bool whole = false;
    switch (layer.kind) {
    case TLayerKind::Bits32: {
        TBltInfo32 info;
        info.op = clear                                           ? BltOp::Erase
            : paint == MaskPaint::Fill && layer.prop.protectAlpha ? BltOp::Normal
                                                                  : BltOp::NormalAlpha;
        info.paintColor = colour;
        whole = RecordAndBlit(frame, layer.pixels32, &CImageTile32::BltTile8, info, mask, area, rect, caption);
        break;
    }
    case TLayerKind::Bits8: {
        TBltInfo8 info;
        info.op = clear ? BltOp::Subtract : BltOp::PaintValue;
        info.paintValue = InkOf(colour);
        whole = RecordAndBlit(frame, layer.pixels8, &CImageTile8::BltTrack, info, mask, area, rect, caption);
        break;
    }
    case TLayerKind::Bits1: {
        TBltInfo1 info;
        info.op = clear ? BltOp::Subtract : BltOp::Or;
        whole = RecordAndBlit(frame, layer.pixels1, &CImageTile1::BltMask8Rect, info, mask, area, rect, caption);
        break;
    }
    case TLayerKind::Vector:
        return;
    }
    if (whole)
        EditRefreshLayerRect(frame.Document(), layer, rect.x, rect.y, rect.width, rect.height);
}

// The colour mixed into the allocated tiles with their alphas kept. An
// absent tile is transparent throughout: it would gain nothing but colour
// no one sees, in a tile of its own.
void TintTiles(CImageTile32& tiles, uint32_t colour)
{
    TFillInfo32 fill;
    fill.op = 1;
    fill.color = colour;
    constexpr int32_t S = CImageTile32::kTileSide;
    for (int32_t r = 0; r < tiles.TilesDown(); ++r)
        for (int32_t c = 0; c < tiles.TilesAcross(); ++c)
            if (tiles.FindTile(c, r))
                tiles.FillRect(fill, c * S, r * S, S, S);
}

// Every pixel of the layer, without a selection.
void FillWholeLayer(CEditFrame& frame, uint32_t colour)
{
    CMangaLayer& layer = *frame.Layer();
    const NRECT rect(0, 0, layer.GetWidth(), layer.GetHeight());
    constexpr const char* caption = "Fill (Selected)";
    bool whole = false;
    switch (layer.kind) {
    case TLayerKind::Bits32:
        whole = frame.WriteWhole(layer.pixels32, rect, caption, [&] {
            if (layer.prop.protectAlpha)
                TintTiles(layer.pixels32, colour);
            else
                layer.pixels32.Fill(colour);
        });
        break;
    case TLayerKind::Bits8:
        whole = frame.WriteWhole(layer.pixels8, rect, caption, [&] { layer.pixels8.Fill(InkOf(colour)); });
        break;
    case TLayerKind::Bits1:
        whole = frame.WriteWhole(layer.pixels1, rect, caption, [&] { layer.pixels1.Fill(1); });
        break;
    case TLayerKind::Vector:
        return;
    }
    if (whole)
        EditRefreshLayerRect(frame.Document(), layer, rect.x, rect.y, rect.width, rect.height);
}

// Every tile of the layer freed, without a selection.
template <class Tiles> void FreeAllTiles(CEditFrame& frame, Tiles& tiles)
{
    // Nothing to free could fail; the record could.
    if (frame.WriteWhole(tiles, tiles.GetWholeTileBounds(), "Clear (Selected)", [&] { tiles.FreeTiles(); }))
        EditRefreshClearedLayer(frame.Document(), *frame.Layer());
}

} // namespace

TChange EditFillSelected(TEditContext& context, uint32_t colour)
{
    CEditFrame frame(context, CEditFrame::Scope::Layer);
    if (!frame)
        return {};
    if (const CImageTile8* mask = SelectionMask(frame)) {
        PaintThroughMask(frame, *mask, colour, MaskPaint::Fill, "Fill (Selected)");
        return LayerChanged(frame, mask->GetWholeTileBounds());
    }
    FillWholeLayer(frame, colour);
    return LayerChanged(frame);
}

TChange EditFillSelectedFore(TEditContext& context)
{
    if (!context.control)
        return {};
    return EditFillSelected(context, context.control->GetForeColor());
}

TChange EditFillBorder(TEditContext& context, uint32_t colour, int mode, int32_t width, ProgressCallback progress)
{
    if (mode < 0 || mode > 2)
        return {};
    CEditFrame frame(context, CEditFrame::Scope::Layer, CEditFrame::Length::Busy);
    const CImageTile8* selection = frame ? SelectionMask(frame) : nullptr;
    if (!selection || frame.Layer()->IsVector())
        return {};
    // The band is what the widened mask holds beyond the narrowed one.
    const int32_t out = mode == 0 ? 0 : mode == 1 ? width : (width + 1) / 2;
    const int32_t in = mode == 0 ? width : mode == 1 ? 0 : width / 2;
    CImageTile8 band, inner;
    band.Assign(*selection);
    inner.Assign(*selection);
    if (out > 0)
        DilateMask8(band, out, progress);
    if (in > 0)
        ErodeMask8(inner, in, progress);
    TBltInfo8 subtract;
    subtract.op = BltOp::Subtract;
    band.Blt(subtract, 0, 0, inner, 0, 0, inner.Width(), inner.Height());
    PaintThroughMask(frame, band, colour, MaskPaint::Border, "Fill (Border)");
    return LayerChanged(frame, band.GetWholeTileBounds());
}

TChange EditClearSelected(TEditContext& context)
{
    CEditFrame frame(context, CEditFrame::Scope::Layer);
    if (!frame)
        return {};
    if (const CImageTile8* mask = SelectionMask(frame)) {
        PaintThroughMask(frame, *mask, 0, MaskPaint::Clear, "Clear (Selected)");
        return LayerChanged(frame, mask->GetWholeTileBounds());
    }
    CMangaLayer& layer = *frame.Layer();
    switch (layer.kind) {
    case TLayerKind::Bits32:
        FreeAllTiles(frame, layer.pixels32);
        break;
    case TLayerKind::Bits8:
        FreeAllTiles(frame, layer.pixels8);
        break;
    case TLayerKind::Bits1:
        FreeAllTiles(frame, layer.pixels1);
        break;
    case TLayerKind::Vector:
        break;
    }
    return LayerChanged(frame);
}

} // namespace kiln
