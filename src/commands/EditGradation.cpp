#include "commands/EditGradation.h"

#include "commands/CEditFrame.h"
#include "commands/GradientFill.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "image/CImageTile.h"
#include "toolstate/CMangaControl.h"
#include "util/FirstRefusal.h"
#include "util/PixelTypes.h"
#include "util/Progress.h"

namespace kiln {

namespace {

const char* const kCaption = "Gradation";

uint8_t InkOf(uint32_t colour)
{
    return static_cast<uint8_t>(255 - PixelLuminance(&colour));
}

// The writer of the layer's depth into the snapshot; false when stopped.
bool PaintSnapshot(CMangaEngine& document, const CMangaLayer& layer, const CImageTile8* selection, const NRECT& rect,
    const TGradientParam& param, uint32_t fore, uint32_t back, ProgressCallback progress)
{
    // What undo and redo left owed first: the gradation paints over the
    // layer's pixels as they are.
    document.SettleSnapshot();
    switch (layer.kind) {
    case TLayerKind::Bits32:
        return GradientFill32(document.snapshot32, selection, rect, param, fore, back, progress);
    case TLayerKind::Bits8:
        return GradientFill8(document.snapshot8, selection, rect, param, InkOf(fore), InkOf(back), progress);
    case TLayerKind::Bits1:
        if (!document.system)
            return false;
        return GradientFill1(
            document.snapshot1, selection, rect, param, InkOf(fore), InkOf(back), document.system->dither, progress);
    case TLayerKind::Vector:
        break;
    }
    return false;
}

// The undo entry from the unchanged layer, then the layer becomes the
// painted snapshot; on a stop the snapshot becomes the layer again. Memory
// refused while painting or taking the layer over leaves the layer as it
// was, and the snapshot, which may have lost tiles, owed anew from it
// rather than copied with no memory to copy into.
template <class Tile> void Finish(CEditFrame& frame, Tile& image, Tile& snapshot, const NRECT& rect, bool painted)
{
    if (painted && !BufferRefusedInScope()
        && frame.WriteWhole(image, rect, kCaption, [&] { image.Assign(snapshot); })) {
        CMangaLayer& layer = *frame.Layer();
        EditRefreshLayerRect(frame.Document(), layer, rect.x, rect.y, rect.width, rect.height);
        return;
    }
    if (BufferRefusedInScope())
        frame.Document().SnapshotActiveLayer();
    else
        snapshot.Assign(image);
}

} // namespace

void EditGradation(TEditContext& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1, ProgressCallback progress)
{
    const CMangaControl* tools = context.control;
    if ((x0 == x1 && y0 == y1) || !tools)
        return;
    CEditFrame frame(context, CEditFrame::Scope::Layer);
    if (!frame)
        return;
    frame.HoldBusy();
    CMangaEngine& document = frame.Document();
    CMangaLayer& layer = *frame.Layer();
    const TMangaLayerProp& prop = layer.prop;

    NRECT rect(0, 0, layer.GetWidth(), layer.GetHeight());
    const CImageTile8* selection = nullptr;
    if (const CMangaSelect* active = frame.Selection(); active && active->mask.HasAnyTile()) {
        selection = &active->mask;
        rect = active->mask.GetTileBounds();
        rect.x -= prop.ofsx;
        rect.y -= prop.ofsy;
    }
    TGradientParam param;
    param.x0 = x0 - prop.ofsx;
    param.y0 = y0 - prop.ofsy;
    param.x1 = x1 - prop.ofsx;
    param.y1 = y1 - prop.ofsy;
    param.ofsx = prop.ofsx;
    param.ofsy = prop.ofsy;
    param.shape = tools->gradType;
    param.repeat = tools->gradWrap;
    param.colours = tools->gradFill;
    param.keepAlpha = prop.protectAlpha;

    frame.OpenProgress();
    // A Stop still waiting after the paint's last report puts the snapshot
    // back as well.
    const bool painted
        = PaintSnapshot(document, layer, selection, rect, param, tools->GetForeColor(), tools->GetBackColor(), progress)
        && EndStoppablePart();
    switch (layer.kind) {
    case TLayerKind::Bits32:
        Finish(frame, layer.pixels32, document.snapshot32, rect, painted);
        break;
    case TLayerKind::Bits8:
        Finish(frame, layer.pixels8, document.snapshot8, rect, painted);
        break;
    case TLayerKind::Bits1:
        Finish(frame, layer.pixels1, document.snapshot1, rect, painted);
        break;
    case TLayerKind::Vector:
        break;
    }
}

} // namespace kiln
