/*
 * Creates a page, sizes its canvas and copies its layout. Creation goes through NewCanvas, which
 * calls Reset: the canvas size comes first, then the lists are emptied, one selection is appended
 * and one layer inserted. The import operations then copy, swap or write the pixels into that
 * layer and end in FinishImportedLayer, which rebuilds what depends on them. A size change has two
 * steps joined by TCanvasScratch: PrepareCanvasSize allocates the new images apart from the page,
 * and TakeCanvasSize swaps them in.
 */
#include "engine/CMangaEngine.h"

#include <cstring>

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/CImage1.h"
#include "image/CImage8.h"
#include "image/COverlayImage.h"

namespace kiln {

namespace {

// Writes a plain image into an empty tiled image of its size row by row,
// so tiles are made only where the image has something set. rowOf(y)
// gives the bytes of row y in the row buffer's layout.
template <class Tiled, class RowOf>
void WriteRows(Tiled& target, int32_t width, int32_t height, size_t rowBytes, uint8_t lastByteMask, RowOf rowOf)
{
    // The buffer belongs to target and is reused for each row. The width and rowBytes have to be
    // at least 1, because the mask below is applied at rowBytes - 1; the callers test for an empty
    // image first.
    uint8_t* buffer = target.RowBuffer();
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(buffer, rowOf(y), rowBytes);
        buffer[rowBytes - 1] &= lastByteMask;
        target.WriteRow(buffer, 0, y, width);
    }
}

} // namespace

CMangaEngine::CMangaEngine(CMangaAlign* align_, CMangaSystem* system_)
    : CMangaCore(align_, system_)
{
}

// This body runs before the members and the CMangaCore base are destroyed, so layers and
// selections, which point back to the page as their owner, go while its header and images still
// exist.
CMangaEngine::~CMangaEngine()
{
    ClearOverlay();
    ClearSidePages();
    ClearLists();
}

void CMangaEngine::ClearLists()
{
    selections.objects.Clear();
    selections.flags.Clear();
    layers.objects.Clear();
    layers.flags.Clear();
}

void CMangaEngine::SetCanvasSize(int32_t newWidth, int32_t newHeight)
{
    // The scratch ends up holding the page's former images, which are released when it goes out of
    // scope here. If preparing throws, nothing has been taken and the page keeps its old size and
    // images.
    TCanvasScratch scratch;
    PrepareCanvasSize(newWidth, newHeight, scratch);
    TakeCanvasSize(scratch);
}

void CMangaEngine::PrepareCanvasSize(int32_t newWidth, int32_t newHeight, TCanvasScratch& scratch)
{
    // Clamps the local copies, so the images below and the size stored in scratch agree. A request
    // of 0 x 40000 gives 1 x 32760.
    ClampCanvasSize(newWidth, newHeight);
    scratch.width = newWidth;
    scratch.height = newHeight;
    scratch.compositeTiles.Resize(newWidth, newHeight);
    scratch.compositeRows.Reset(newWidth, newHeight);
    scratch.compositeMarkedRows.Reset(newWidth, newHeight);
    scratch.strokeMask.Resize(newWidth, newHeight);
    scratch.canvasMask.Resize(newWidth, newHeight);
    scratch.strokeImage.Resize(newWidth, newHeight);
    scratch.rangeMask.Resize(newWidth, newHeight);
    scratch.snapshot32.Resize(newWidth, newHeight);
    scratch.snapshot8.Resize(newWidth, newHeight);
    scratch.snapshot1.Resize(newWidth, newHeight);
    scratch.selectionSnapshot.Resize(newWidth, newHeight);
    // A quarter of each side, rounded down: 1003 x 10 gives 250 x 2, and a side below 4 gives 0.
    scratch.reducedImage.Resize(newWidth / 4, newHeight / 4);
}

// Swaps and moves instead of allocating, so once preparation has succeeded the size and the images
// change together.
void CMangaEngine::TakeCanvasSize(TCanvasScratch& scratch) noexcept
{
    width = scratch.width;
    height = scratch.height;
    ClearOverlay();
    compositeTiles.Swap(scratch.compositeTiles);
    compositeRows.Swap(scratch.compositeRows);
    compositeMarkedRows.Swap(scratch.compositeMarkedRows);
    strokeMask.Swap(scratch.strokeMask);
    canvasMask.Swap(scratch.canvasMask);
    strokeImage.Swap(scratch.strokeImage);
    rangeMask.Swap(scratch.rangeMask);
    // Resizing empties the snapshots, as it would have emptied what an
    // update at once copied: nothing is owed any more.
    m_snapshotOwed = NRECT();
    m_snapshotWholeOwed = false;
    // The settled marks are kept per tile of the old snapshot and would mean nothing for the new
    // tile grid.
    m_snapshotSettled.clear();
    snapshot32.Swap(scratch.snapshot32);
    snapshot8.Swap(scratch.snapshot8);
    snapshot1.Swap(scratch.snapshot1);
    selectionSnapshot.Swap(scratch.selectionSnapshot);
    reducedImage = std::move(scratch.reducedImage);
}

// Uses the page's current width and height for the mask, so the canvas size has to be set before
// this is called.
CMangaSelect* CMangaEngine::AppendSelection()
{
    // Inserting at the current count appends.
    CMangaSelect* selection = selections.InsertNew(selections.objects.GetCount());
    if (!selection)
        return nullptr;
    selection->owner = this;
    selection->mask.Resize(width, height);
    selection->mipmap.Resize();
    selection->ResizeThumbnail();
    selection->ClearThumbnail();
    return selection;
}

bool CMangaEngine::Reset(int32_t newWidth, int32_t newHeight)
{
    SetCanvasSize(newWidth, newHeight);
    // The old layers and selections go before the new selection is appended, which therefore finds
    // room and becomes index 0.
    ClearLists();
    AppendSelection();
    // The counter restarts before NewCanvas inserts its layer, so the ids of the new page do not
    // continue those of the old one.
    layerIdCounter = 0;
    spareCounter = 0;
    return true;
}

bool CMangaEngine::NewCanvas(int32_t newWidth, int32_t newHeight, TLayerKind kind)
{
    Reset(newWidth, newHeight);
    // Callers use GetActiveLayer without a null test right after this; they rely on the list
    // having just been emptied and on InsertLayer making the new layer active.
    InsertLayer(0, kind);
    return true;
}

void CMangaEngine::FinishImportedLayer(CMangaLayer& layer)
{
    layer.ResizeThumbnail();
    layer.UpdateAllCaches();
    layer.DeferHistogram();
    // InsertLayer activated this layer while it was still empty. Activating the same index again,
    // now that the pixels are in, brings the active-layer state in line with them.
    SetActiveLayer(GetActiveLayerIndex());
}

// The NewFrom operations copy only a source with a size: an empty source
// (a failed allocation upstream) leaves the new canvas-sized empty layer.

bool CMangaEngine::NewFromImage32(const CImageTile32& source)
{
    // Replaces the page's layers before source is read, so source must not be an image of this
    // page.
    NewCanvas(source.Width(), source.Height(), TLayerKind::Bits32);
    CMangaLayer& layer = *GetActiveLayer();
    if (source.Width() > 0 && source.Height() > 0)
        layer.pixels32.Assign(source);
    FinishImportedLayer(layer);
    return true;
}

bool CMangaEngine::NewFromImage8(const CImageTile8& source)
{
    NewCanvas(source.Width(), source.Height(), TLayerKind::Bits8);
    CMangaLayer& layer = *GetActiveLayer();
    if (source.Width() > 0 && source.Height() > 0)
        layer.pixels8.Assign(source);
    FinishImportedLayer(layer);
    return true;
}

bool CMangaEngine::NewFromImage1(const CImageTile1& source)
{
    NewCanvas(source.Width(), source.Height(), TLayerKind::Bits1);
    CMangaLayer& layer = *GetActiveLayer();
    if (source.Width() > 0 && source.Height() > 0)
        layer.pixels1.Assign(source);
    FinishImportedLayer(layer);
    return true;
}

bool CMangaEngine::NewTakingImage32(CImageTile32& source)
{
    NewCanvas(source.Width(), source.Height(), TLayerKind::Bits32);
    CMangaLayer& layer = *GetActiveLayer();
    if (source.Width() > 0 && source.Height() > 0)
        layer.pixels32.Swap(source);
    // After the swap source holds the new layer's former empty image; this drops its size too. An
    // empty source ends the same way.
    source.Resize(0, 0);
    FinishImportedLayer(layer);
    return true;
}

bool CMangaEngine::NewTakingImage8(CImageTile8& source)
{
    NewCanvas(source.Width(), source.Height(), TLayerKind::Bits8);
    CMangaLayer& layer = *GetActiveLayer();
    if (source.Width() > 0 && source.Height() > 0)
        layer.pixels8.Swap(source);
    source.Resize(0, 0);
    FinishImportedLayer(layer);
    return true;
}

bool CMangaEngine::NewTakingImage1(CImageTile1& source)
{
    NewCanvas(source.Width(), source.Height(), TLayerKind::Bits1);
    CMangaLayer& layer = *GetActiveLayer();
    if (source.Width() > 0 && source.Height() > 0)
        layer.pixels1.Swap(source);
    source.Resize(0, 0);
    FinishImportedLayer(layer);
    return true;
}

bool CMangaEngine::NewFromBitmap32(const CImage32& source)
{
    NewCanvas(source.width, source.height, TLayerKind::Bits32);
    CMangaLayer& layer = *GetActiveLayer();
    if (source.width > 0 && source.height > 0)
        layer.pixels32.CopyFromImage(source);
    FinishImportedLayer(layer);
    return true;
}

bool CMangaEngine::NewFromBitmap8(const CImage8& source)
{
    NewCanvas(source.width, source.height, TLayerKind::Bits8);
    CMangaLayer& layer = *GetActiveLayer();
    if (source.width > 0 && source.height > 0) {
        const auto rowBytes = static_cast<size_t>(source.width);
        // One byte holds one pixel, so the mask 0xff keeps the last byte whole. Rows are found by
        // stride, which may exceed the width, and the offset is computed as size_t so that large
        // images do not overflow 32 bits.
        WriteRows(layer.pixels8, source.width, source.height, rowBytes, 0xff,
            [&](int32_t y) { return source.Data() + static_cast<size_t>(source.stride) * y; });
    }
    FinishImportedLayer(layer);
    return true;
}

bool CMangaEngine::NewFromBitmap1(const CImage1& source)
{
    NewCanvas(source.width, source.height, TLayerKind::Bits1);
    CMangaLayer& layer = *GetActiveLayer();
    if (source.width > 0 && source.height > 0) {
        // The padding bits past the width would otherwise land in the
        // edge tile.
        const int32_t tail = source.width % 8;
        // Keeps the low bits, which hold the row's last pixels. Width 10 takes 2 bytes with tail
        // 2, so the mask is 0x03; width 16 also takes 2 bytes, but tail 0 keeps all 8 bits.
        const auto lastMask = static_cast<uint8_t>(tail == 0 ? 0xff : (1u << tail) - 1);
        WriteRows(layer.pixels1, source.width, source.height, static_cast<size_t>((source.width + 7) / 8), lastMask,
            [&](int32_t y) { return source.RowPtr(y); });
    }
    FinishImportedLayer(layer);
    return true;
}

// Layers and selections are appended in source order, so an index means the same in both pages.
// They get just their owner: pixels, masks and the active indexes are not copied.
bool CMangaEngine::CopyLayout(const CMangaEngine& source)
{
    Assign(source);
    SetCanvasSize(source.width, source.height);
    ClearLists();
    for (int32_t i = 0; i < source.GetLayerCount(); ++i) {
        if (CMangaLayer* layer = layers.InsertNew(layers.objects.GetCount()))
            layer->owner = this;
    }
    for (int32_t i = 0; i < source.selections.objects.GetCount(); ++i) {
        if (CMangaSelect* selection = selections.InsertNew(selections.objects.GetCount()))
            selection->owner = this;
    }
    return true;
}

void CMangaEngine::SetModified()
{
    modified = true;
    // A page without layers still gets its modified flag.
    if (CMangaLayer* layer = GetActiveLayer())
        layer->MarkChanged();
}

} // namespace kiln
