#include "commands/EditClipboard.h"

#include "commands/CEditFrame.h"
#include "commands/EditChange.h"
#include "commands/EditPasteImage.h"
#include "commands/TEditContext.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/EditRefresh.h"
#include "engine/TCompositeOption.h"
#include "fileio/ClipboardImage.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "platform/Cursor.h"
#include "util/AppMessageBox.h"
#include "util/FirstRefusal.h"

#include <new>

namespace kiln {

namespace {

// The active selection's mask when it holds a tile, else null.
const CImageTile8* SelectionMask(const CMangaEngine& document)
{
    const CMangaSelect* selection = document.GetActiveSelection();
    return selection && selection->mask.HasAnyTile() ? &selection->mask : nullptr;
}

void MaskCopy(CImageTile32& copy, const CImageTile8& mask, const NRECT& area)
{
    TBltInfo32 info;
    info.op = BltOp::EraseInverse;
    copy.BltTile8All(info, -area.x, -area.y, mask);
}

void MaskCopy(CImageTile8& copy, const CImageTile8& mask, const NRECT& area)
{
    TBltInfo8 info;
    info.op = BltOp::SubtractInverse;
    copy.Blt(info, -area.x, -area.y, mask, 0, 0, mask.Width(), mask.Height());
}

void MaskCopy(CImageTile1& copy, const CImageTile8& mask, const NRECT& area)
{
    TBltInfo1 info;
    info.op = BltOp::SubtractInverse;
    copy.BltMask8(info, -area.x, -area.y, mask);
}

// The mask (canvas-sized, placed at (x, y) in the layer) erased out.
void EraseMask(CImageTile32& pixels, const CImageTile8& mask, int32_t x, int32_t y)
{
    TBltInfo32 info;
    info.op = BltOp::Erase;
    pixels.BltTile8All(info, x, y, mask);
}

void EraseMask(CImageTile8& pixels, const CImageTile8& mask, int32_t x, int32_t y)
{
    TBltInfo8 info;
    info.op = BltOp::Subtract;
    pixels.Blt(info, x, y, mask, 0, 0, mask.Width(), mask.Height());
}

void EraseMask(CImageTile1& pixels, const CImageTile8& mask, int32_t x, int32_t y)
{
    TBltInfo1 info;
    info.op = BltOp::Subtract;
    pixels.BltMask8(info, x, y, mask);
}

bool PutOnClipboard(const CImageTile32& image)
{
    return CopyImage32ToClipboard(image);
}
bool PutOnClipboard(const CImageTile8& image)
{
    return CopyImage8ToClipboard(image);
}
bool PutOnClipboard(const CImageTile1& image)
{
    return CopyImage1ToClipboard(image);
}

// The layer's pixels under the canvas rectangle area, weighted by the mask
// (canvas-sized), into copy.
template <class Tiles>
void CopyThroughMask(
    Tiles& copy, const Tiles& pixels, const CMangaLayer& layer, const CImageTile8& mask, const NRECT& area)
{
    copy.Resize(area.width, area.height);
    copy.Blt(typename Tiles::BltInfo {}, layer.prop.ofsx - area.x, layer.prop.ofsy - area.y, pixels, 0, 0,
        pixels.Width(), pixels.Height());
    MaskCopy(copy, mask, area);
}

NRECT ContentBounds(const CImageTile32& pixels)
{
    return pixels.GetNonZeroBounds();
}
NRECT ContentBounds(const CImageTile8& pixels)
{
    return pixels.GetUsedRect();
}
NRECT ContentBounds(const CImageTile1& pixels)
{
    return pixels.GetOpaqueBounds();
}

// One depth of the copy: through the selection, else the whole layer; a
// layer moved up or left starts at its content's top-left corner. The
// origin is the canvas place of the copy's first pixel, so that a paste
// into the same page lands where the pixels came from. A copy that memory
// refused a tile of never reaches the clipboard; true when the clipboard
// took it.
template <class Tiles>
bool CopyLayer(CMangaEngine& document, CMangaSystem& system, const CMangaLayer& layer, const Tiles& pixels)
{
    if (const CImageTile8* mask = SelectionMask(document)) {
        const NRECT area = mask->GetUsedRect();
        system.copyX = area.x;
        system.copyY = area.y;
        Tiles copy;
        CopyThroughMask(copy, pixels, layer, *mask, area);
        return !BufferRefusedInScope() && PutOnClipboard(copy);
    }
    system.copyX = layer.prop.ofsx;
    system.copyY = layer.prop.ofsy;
    if (layer.prop.ofsx < 0 || layer.prop.ofsy < 0) {
        const NRECT bounds = ContentBounds(pixels);
        system.copyX += bounds.x;
        system.copyY += bounds.y;
        Tiles copy;
        copy.Resize(pixels.Width() - bounds.x, pixels.Height() - bounds.y);
        typename Tiles::BltInfo info;
        info.op = BltOp::Or;
        copy.Blt(info, -bounds.x, -bounds.y, pixels, 0, 0, pixels.Width(), pixels.Height());
        return !BufferRefusedInScope() && PutOnClipboard(copy);
    }
    return PutOnClipboard(pixels);
}

// The copy record of the engine settings, kept so that a copy memory
// refused leaves it as it was, beside the clipboard it did not replace.
struct TCopyRecord {
    explicit TCopyRecord(CMangaSystem& system)
        : system(system)
        , x(system.copyX)
        , y(system.copyY)
        , dpi(system.copyDpi)
    {
    }
    void PutBack() const
    {
        system.copyX = x;
        system.copyY = y;
        system.copyDpi = dpi;
    }
    CMangaSystem& system;
    int32_t x, y, dpi;
};

// Runs a copy in a refusal scope of its own: memory it could not get, a
// refused tile or a std::bad_alloc of the clipboard's data, ends it before
// the clipboard is replaced, and puts the copy record back.
template <class Copy> TCopyOutcome RunCopy(CMangaSystem& system, Copy copy)
{
    const TCopyRecord before(system);
    const CFirstRefusalScope refusals;
    bool copied = false;
    try {
        copied = copy();
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
    }
    if (BufferRefusedInScope()) {
        before.PutBack();
        return TCopyOutcome::Refused;
    }
    return copied ? TCopyOutcome::Copied : TCopyOutcome::Nothing;
}

// One depth of the cut: the undo entry, the masked copy to the clipboard,
// then the mask erased out of the layer.
// A copy that memory refused a tile leaves the clipboard and the layer
// alone, and an erase it refused leaves the layer as it was.
template <class Tiles>
void CutLayer(CEditFrame& frame, Tiles& pixels, const CImageTile8& mask, const NRECT& area, const NRECT& rect)
{
    CMangaLayer& layer = *frame.Layer();
    Tiles copy;
    CopyThroughMask(copy, pixels, layer, mask, area);
    if (BufferRefusedInScope())
        return;
    PutOnClipboard(copy);
    if (!frame.WriteWhole(pixels, rect, "Cut", [&] { EraseMask(pixels, mask, -layer.prop.ofsx, -layer.prop.ofsy); }))
        return;
    layer.MarkChanged();
    EditRefreshLayerRect(frame.Document(), layer, rect.x, rect.y, rect.width, rect.height);
}

} // namespace

TCopyOutcome EditCopy(TEditContext& context, void*)
{
    CMangaEngine* document = context.Engine();
    CMangaLayer* layer = document ? document->GetActiveLayer() : nullptr;
    if (!document || !document->system || !layer)
        return TCopyOutcome::Nothing;
    WaitCursorScope wait;
    CMangaSystem& system = *document->system;
    const TCopyOutcome outcome = RunCopy(system, [&] {
        system.SetClipboardDPI(document->GetDPI());
        switch (layer->kind) {
        case TLayerKind::Bits32:
            return CopyLayer(*document, system, *layer, layer->pixels32);
        case TLayerKind::Bits8:
            return CopyLayer(*document, system, *layer, layer->pixels8);
        case TLayerKind::Bits1:
            return CopyLayer(*document, system, *layer, layer->pixels1);
        case TLayerKind::Vector:
            break;
        }
        return false;
    });
    if (outcome != TCopyOutcome::Refused)
        system.copySource = document->GetSerial();
    return outcome;
}

TCopyOutcome EditCopyCombined(TEditContext& context, void*)
{
    CMangaEngine* document = context.Engine();
    const CImageTile8* mask = document ? SelectionMask(*document) : nullptr;
    if (!document || !document->system || !mask)
        return TCopyOutcome::Nothing;
    WaitCursorScope wait;
    CMangaSystem& system = *document->system;
    bool rendered = false;
    const TCopyOutcome outcome = RunCopy(system, [&] {
        const NRECT area = mask->GetUsedRect();
        CImageTile32 page;
        page.Resize(document->width, document->height);
        TCompositeOption option;
        option.background = 0;
        // A busy engine composites nothing: a transparent copy would only
        // paste as an empty layer, so the clipboard and the record stay as
        // they were.
        rendered = document->RenderCombinedTiles32(page, option, area.y, area.height, nullptr);
        if (!rendered || BufferRefusedInScope())
            return false;
        system.SetClipboardDPI(document->GetDPI());
        system.copyX = area.x;
        system.copyY = area.y;
        CImageTile32 copy;
        copy.Resize(area.width, area.height);
        copy.Blt(TBltInfo32 {}, 0, 0, page, area.x, area.y, area.width, area.height);
        MaskCopy(copy, *mask, area);
        return !BufferRefusedInScope() && CopyImage32ToClipboard(copy);
    });
    if (rendered && outcome != TCopyOutcome::Refused)
        system.copySource = document->GetSerial();
    return outcome;
}

TChange EditCut(TEditContext& context, void*)
{
    WaitCursorScope wait;
    CEditFrame frame(context, CEditFrame::Scope::AnyLayer);
    if (!frame)
        return {};
    CMangaEngine& document = frame.Document();
    TChange result;
    if (const CImageTile8* mask = SelectionMask(document); mask && document.system) {
        CMangaLayer& layer = *frame.Layer();
        const NRECT area = mask->GetUsedRect();
        const NRECT rect(area.x - layer.prop.ofsx, area.y - layer.prop.ofsy, area.width, area.height);
        document.system->copyX = area.x;
        document.system->copyY = area.y;
        switch (layer.kind) {
        case TLayerKind::Bits32:
            CutLayer(frame, layer.pixels32, *mask, area, rect);
            result = LayerPixelsEdited(layer, frame.LayerIndex(), rect);
            break;
        case TLayerKind::Bits8:
            CutLayer(frame, layer.pixels8, *mask, area, rect);
            result = LayerPixelsEdited(layer, frame.LayerIndex(), rect);
            break;
        case TLayerKind::Bits1:
            CutLayer(frame, layer.pixels1, *mask, area, rect);
            result = LayerPixelsEdited(layer, frame.LayerIndex(), rect);
            break;
        case TLayerKind::Vector:
            break;
        }
    }
    if (document.system)
        document.system->copySource = document.GetSerial();
    return result;
}

TChange EditPaste(TEditContext& context, void* owner)
{
    // A picture pasted onto a raster layer needs a new layer: on a full page
    // the user is told so instead of seeing nothing happen.
    if (const CMangaEngine* document = context.Engine()) {
        const CMangaLayer* active = document->GetActiveLayer();
        if (active && !active->IsVector() && document->GetLayerCount() >= CMangaEngine::kMaxLayers) {
            AppMessageBox(owner, kLayerLimitMessage, kIconWarning, kButtonsOk);
            return {};
        }
    }
    // An empty clipboard, or one that cannot be had, has nothing to paste:
    // its colour mode is not the reason.
    if (!IsClipboardImageAvailable()) {
        AppMessageBox(owner, kNothingToPaste, kIconWarning, kButtonsOk);
        return {};
    }
    // Memory the read could not get (a refused buffer or the clipboard's
    // bytes) ends the paste with no other message; the road's scope says
    // memory.
    const CFirstRefusalScope refusals;
    try {
        CImage32 image32;
        CImage8 image8;
        CImage1 image1;
        int32_t depth = 0;
        if (!TakeClipboardPicture(owner, image32, image8, image1, depth))
            return {};
        switch (depth) {
        case 32:
            return EditPasteImage32(context, image32, "Paste (32bpp)");
        case 8:
            return EditPasteImage8(context, image8, "Paste (8bpp)");
        case 1:
            return EditPasteImage1(context, image1, "Paste (1bpp)");
        default:
            return {};
        }
    } catch (const std::bad_alloc&) {
        NoteBufferRefused();
        return {};
    }
}

} // namespace kiln
