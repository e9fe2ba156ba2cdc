/*
 * Pastes a repeating pattern into the active raster layer, through the selection's mask when that
 * holds a tile. One rectangle is worked out in layer pixels, the layer's depth picks the
 * destination, and a single render step is handed to the frame's WriteWhole together with the
 * rectangle to record. The rectangle is refreshed only after a write that went through. The change
 * returned is in canvas pixels, unlike the rectangle written.
 */
#include "commands/EditFillTexture.h"

#include "commands/CEditFrame.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "image/CImageTile.h"
#include "patterns/PatternPaste.h"
#include "patterns/TPatternPasteInfo.h"

namespace kiln {

namespace {

constexpr const char* kCaption = "Fill (Texture)";

// One pointer is set, by the layer's depth, before the render step runs; the other two stay null,
// though all three are passed to the renderers.
struct TPasteTarget {
    CImageTile32* dest32 = nullptr;
    CImageTile8* dest8 = nullptr;
    CImageTile1* dest1 = nullptr;
};

float Side(int32_t v)
{
    return static_cast<float>(v);
}

} // namespace

TChange EditFillTexture(TEditContext& context, const CImageTile32* pattern32, const CImageTile8* pattern8,
    const CImageTile1* pattern1, TPatternPasteInfo& info)
{
    CEditFrame frame(context, CEditFrame::Scope::Layer);
    if (!frame)
        return {};
    CMangaLayer& layer = *frame.Layer();
    const CMangaSelect* selection = frame.Selection();
    // The selection's whole tiles, or the canvas without one (then no mask).
    const CImageTile8* mask = selection && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
    NRECT area = mask ? mask->GetWholeTileBounds() : NRECT(0, 0, frame.Document().width, frame.Document().height);
    // From canvas to layer pixels: with ofsx 10, a mask tile starting at canvas x 128 starts at
    // layer x 118. The change below therefore asks the mask for its bounds again instead of
    // reusing area.
    area.x -= layer.prop.ofsx;
    area.y -= layer.prop.ofsy;
    info.maskOffsetX = layer.prop.ofsx;
    info.maskOffsetY = layer.prop.ofsy;
    // The area filled, and the window laid out again.
    TChange change = TChange::Pixels(frame.LayerIndex(), mask ? mask->GetWholeTileBounds() : NRECT());
    change.relayout = true;

    TPasteTarget target;
    const CDither& dither = frame.Document().system->dither;
    // Captures by reference: target is still empty here, and the pointer set in the switch below
    // is what the renderers get when WriteWhole runs this.
    const auto render = [&] {
        if (pattern32)
            RenderPatternPaste32(target.dest32, target.dest8, target.dest1, area, mask, *pattern32,
                Side(pattern32->Width()), Side(pattern32->Height()), info, dither);
        if (pattern8)
            RenderPatternPaste8(target.dest32, target.dest8, target.dest1, area, mask, *pattern8,
                Side(pattern8->Width()), Side(pattern8->Height()), info, dither);
        if (pattern1)
            RenderPatternPaste1(target.dest32, target.dest8, target.dest1, area, mask, *pattern1,
                Side(pattern1->Width()), Side(pattern1->Height()), info);
    };
    bool whole = false;
    switch (layer.kind) {
    case TLayerKind::Bits32:
        target.dest32 = &layer.pixels32;
        whole = frame.WriteWhole(layer.pixels32, area, kCaption, render);
        break;
    case TLayerKind::Bits8:
        target.dest8 = &layer.pixels8;
        whole = frame.WriteWhole(layer.pixels8, area, kCaption, render);
        break;
    case TLayerKind::Bits1:
        target.dest1 = &layer.pixels1;
        whole = frame.WriteWhole(layer.pixels1, area, kCaption, render);
        break;
    case TLayerKind::Vector:
        return change;
    }
    // Memory refused the paste: the layer is as it was, nothing recorded.
    if (!whole)
        return {};
    EditRefreshLayerRect(frame.Document(), layer, area.x, area.y, area.width, area.height);
    return change;
}

} // namespace kiln
