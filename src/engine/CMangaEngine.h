#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/CMangaCore.h"
#include "engine/CompositeRows.h"
#include "engine/TCompositeOption.h"
#include "engine/TLayerConversion.h"
#include "engine/TLayerKind.h"
#include "image/class_array.h"
#include "platform/TProgressInfo.h"
#include "util/NRECT.h"

namespace kiln {

class CImage8;
class CImage1;
class COverlayImage;
class CTaskPool;
struct TBuiltPixels;

// One open page: the header of CMangaCore plus up to 256 layers (index 0 at
// the bottom), up to 16 stored selections, the active layer with its
// pre-edit snapshots, the navigator's dirty rectangle, the composite caches
// and up to 8 side pages. Each document window owns one; every tool,
// command, panel, view and reader reaches the page through it.
//
// Invariants kept by every operation: at least one selection exists once
// the page was created; with layers there is an active, flagged layer whose
// snapshot of its kind holds its pixels before the current edit;
// the composite rows are height rows. Capacity limits answer null or false.
//
// Sources by concern: CMangaEngine.cpp (construction, page creation, canvas
// size), CMangaEngine_Layers.cpp (new layers, active layer, snapshots),
// CMangaEngine_LayerList.cpp (adding, copying, deleting, merging and
// linking layers; selections and objects added), CMangaEngine_Display.cpp
// (dirty rectangle, preview, side pages, composite caches, memory),
// CMangaEngine_Queries.cpp (layer tests, refreshes),
// CMangaEngine_Composite.cpp (whole-page composites),
// CMangaEngine_Pick.cpp (pickers and composite caches),
// CMangaEngine_Depth.cpp (depth conversions),
// CMangaEngine_Transform.cpp (canvas size, scale, turns and mirrors).
class CMangaEngine : public CMangaCore {
public:
    static constexpr int32_t kMaxLayers = 256;
    static constexpr int32_t kMaxSelections = 16;
    static constexpr int32_t kMaxSidePages = 8;

    CMangaEngine(CMangaAlign* align, CMangaSystem* system);
    ~CMangaEngine();

    // A page with no layer and one empty canvas-sized selection; the layer
    // id counter restarts.
    bool Reset(int32_t width, int32_t height);
    // Reset plus one active layer of the kind.
    bool NewCanvas(int32_t width, int32_t height, TLayerKind kind);
    // A one-layer page that is a copy of the image.
    bool NewFromImage32(const CImageTile32& source);
    bool NewFromImage8(const CImageTile8& source);
    bool NewFromImage1(const CImageTile1& source);
    // The same, taking the source's tiles instead of copying them (source
    // is left empty): a page opened from a file needs no second copy of
    // its pixels.
    bool NewTakingImage32(CImageTile32& source);
    bool NewTakingImage8(CImageTile8& source);
    bool NewTakingImage1(CImageTile1& source);
    // The page's layers combined: the page becomes what NewTakingImage32 or
    // NewTakingImage8 makes of image, but whole or not at all. The new layer
    // and selection are made beside the old ones, which go only once all of
    // it is had; false, the page as it was, when memory ran out (noted for
    // the caller's first-refusal scope).
    bool CombineInto(CImageTile32& image);
    bool CombineInto(CImageTile8& image);
    bool NewFromBitmap32(const CImage32& source);
    bool NewFromBitmap8(const CImage8& source);
    bool NewFromBitmap1(const CImage1& source);
    // Header, size and as many default layers and selections as source
    // has; the snapshot packer fills them.
    bool CopyLayout(const CMangaEngine& source);
    // Clamps, stores and resizes the canvas-sized images (emptying them);
    // layers keep their sizes.
    void SetCanvasSize(int32_t width, int32_t height);
    // SetCanvasSize in two steps, for the page-wide edits that are whole or
    // not at all: the canvas-sized images of the new size (clamped) are had
    // beside the page, then put in with the size without asking for memory.
    // Memory that runs out on the way (a std::bad_alloc, or a buffer noted
    // refused) leaves the page as it was.
    struct TCanvasScratch {
        int32_t width = 0;
        int32_t height = 0;
        CImageTile32 compositeTiles, strokeImage, snapshot32;
        CImageTile8 strokeMask, canvasMask, rangeMask, snapshot8, selectionSnapshot;
        CImageTile1 snapshot1;
        CCompositeRows compositeRows, compositeMarkedRows;
        CImage32 reducedImage;
    };
    static void PrepareCanvasSize(int32_t width, int32_t height, TCanvasScratch& scratch);
    void TakeCanvasSize(TCanvasScratch& scratch) noexcept;
    void SetModified();

    // Layers (CMangaEngine_Layers.cpp).
    // Inserts a new empty layer of the kind at position (appended when
    // outside the list), active and the only selected one, with the next
    // id and its default name; null when the list is full.
    CMangaLayer* InsertLayer(int32_t position, TLayerKind kind);
    CMangaLayer* GetLayer(int32_t index) const { return layers.objects.Get(index); }
    int32_t GetLayerCount() const { return layers.objects.GetCount(); }
    // -1 and null when there is no layer.
    int32_t GetActiveLayerIndex() const { return layers.objects.GetCurrentIndex(); }
    CMangaLayer* GetActiveLayer() const { return GetLayer(GetActiveLayerIndex()); }
    CMangaSelect* GetActiveSelection() const { return selections.objects.Get(selections.objects.GetCurrentIndex()); }
    // Clamps the index into the list; the layer active before has its
    // pending deferred work done.
    void SetActiveLayer(int32_t index);
    // The snapshot of a newly active layer is owed whole: it holds no copy
    // until a stroke or the gradation reads it (SettleSnapshot), so opening
    // a page or switching layers never holds the layer twice.
    void SnapshotActiveLayer();
    void UpdateSnapshotRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // UpdateSnapshotRect left owed until the snapshot is next read: undo
    // and redo step through states no stroke starts from. Tiles it would
    // create are made at once, so the snapshot holds the same tiles at
    // every moment; what reads or paints the snapshot's pixels calls
    // SettleSnapshot first (a stroke's start, the gradation), which gives
    // the bytes the update at once would have left.
    void OweSnapshotRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void SettleSnapshot();
    // SettleSnapshot over rect (layer pixels) only: of a snapshot owed
    // whole, the tiles under rect are copied now and the rest stays owed,
    // so a stroke's first dab on a big layer waits for the tiles it
    // reaches, not for a copy of the whole layer. The tiles copied are
    // those the whole copy would make.
    void SettleSnapshotRect(const NRECT& rect);
    void SnapshotActiveSelection();
    void UpdateSelectionSnapshotRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // Sizes the stroke scratch images to the layer and resizes (empties)
    // its mipmap levels.
    void UpdateLayerMipmaps(CMangaLayer& layer);

    // Layer list operations (CMangaEngine_LayerList.cpp). None records
    // undo; the callers do. The add operations put the new layer directly
    // above the active one (at 0 on an empty page), active and the only
    // selected one; `index` receives that position even when the list is
    // full and the result is null.
    CMangaLayer* AddLayer32(int32_t* index);
    CMangaLayer* AddLayer8(int32_t* index);
    CMangaLayer* AddLayer1(int32_t* index);
    CMangaLayer* AddVectorLayer(int32_t* index);
    // A copy of the active layer above it, with a new id and name (its link
    // group kept); null, nothing added, when the list is full or empty, or
    // when memory ran out for the copy (then the page is as it was and the
    // refusal is noted for the caller's scope, util/FirstRefusal.h).
    CMangaLayer* CopyLayer(int32_t* index);
    // Ignored outside the list.
    void DeleteLayer(int32_t index);
    bool CanMergeDown() const;
    // Draws the layer at index into the one below and deletes it; ignored
    // for index 0 and outside the list. The picture of both is made beside
    // the page: false, the page as it was and the refusal noted for the
    // caller's scope, when memory ran out for it.
    bool MergeDown(int32_t index);
    // A new empty selection at the end, active and the only flagged one;
    // `index` receives its position when there is room, else null.
    CMangaSelect* AddSelection(int32_t* index);
    // A new object at position of a vector layer's list, current and the
    // only selected one; null for no layer, a raster layer or a full list.
    CMangaVector* AddVectorObject(CMangaLayer* layer, int32_t position);
    CMangaVector* GetVector(int32_t layerIndex, int32_t objectIndex) const;
    // The active layer's objects; null unless it is a vector layer.
    class_array2<CMangaVector, 1024>* GetActiveVectors() const;
    // Links the layer at index into the active layer's group, or takes it
    // out when it is already in it; a group is never left with one member.
    void ToggleLayerLink(int32_t index);
    // Appends each text object's font not yet in the list, bottom layer
    // first, in object order.
    void CollectUsedFonts(std::vector<std::string>& fonts) const;

    // Canvas transformations (CMangaEngine_Transform.cpp): every layer and
    // selection follows, then the canvas takes its new size; the busy flag
    // is set meanwhile, and the active layer is activated again at the end.
    //
    // Top-left corner, in present canvas pixels, of a new canvas of the
    // size placed at the anchor (0..8, a 3 x 3 grid read by rows); other
    // anchors leave x and y untouched.
    void GetAnchorOffset(int32_t newWidth, int32_t newHeight, int32_t anchor, int32_t& x, int32_t& y) const;
    bool ResizeCanvas(int32_t newWidth, int32_t newHeight, int32_t anchor, ProgressCallback progress);
    // The canvas becomes the rectangle of the present canvas (which may
    // reach beyond it).
    bool CropCanvas(int32_t x, int32_t y, int32_t w, int32_t h, ProgressCallback progress);
    bool ScaleCanvas(int32_t newWidth, int32_t newHeight, ProgressCallback progress);
    // 0 quarter turn clockwise, 1 counter-clockwise, 2 mirror left to
    // right, 3 top to bottom, 4 half turn; other kinds change nothing and
    // answer false.
    bool RotateCanvas(int32_t kind, ProgressCallback progress);

    // Display (CMangaEngine_Display.cpp).
    void AddDirtyRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void SetAllDirty();
    // Sizes the navigator's preview image and picks the reduced scale for
    // it; vector layers re-render their caches at that scale.
    void SetPreviewSize(int32_t width, int32_t height);
    // Null when 8 side pages exist.
    COverlayImage* AddSidePage();
    COverlayImage* AddSidePageImage(const CImage32& image);
    COverlayImage* GetSidePageImage(int32_t index) const;
    int32_t GetSidePageImageCount() const { return sidePageCount; }
    void ClearSidePages();
    // Empties both composite caches.
    void ClearOverlay();
    // Bytes held by the page; 64-bit.
    int64_t GetMemoryUsage() const;

    // Queries and whole-document refreshes (CMangaEngine_Queries.cpp). A
    // base layer is neither clipping nor masking; an index outside the
    // list answers false.
    // Some layer below index is not a clipping layer.
    bool CanClipLayer(int32_t index) const;
    bool CanMaskLayer(int32_t index) const;
    // index is a base layer and one of the clipping or masking layers
    // directly above it is visible.
    bool HasVisibleClipMembers(int32_t index) const;
    bool HasHalftoneLayer() const;
    // A 1-bit or 8-bit layer whose colour is not opaque black or white.
    bool HasColoredMonoLayer() const;
    // 32 when a visible layer needs colour, else 8 (grey).
    int32_t GetExportDepth() const;
    // Every layer's halftone screen rebuilt at the document's resolution,
    // and its preview (after a resolution change, undo and redo).
    void RefreshHalftones();
    void ClearCutMarks();

    // Compositing (CMangaEngine_Composite.cpp): the layers bottom-up into
    // one picture, for rasterising, copying, printing and the pickers. Band
    // index b of a target H rows high holds page rows b x H .. b x H + H - 1;
    // page x 0 lands at target x dx. A base layer followed by visible
    // clipping or masking layers reaches the page as a group with the base's
    // blend mode and opacity. The two twins give the same pixels.
    void CompositeBand(CImage32& target, const TCompositeOption& option, int32_t band, int32_t dx);
    void CompositeBandTiles(CImageTile32& target, const TCompositeOption& option, int32_t band, int32_t dx);
    // Every 256-row band meeting rows first .. first + count - 1 into a
    // canvas-sized, empty target, keeping only tiles with something in them
    // (the 8-bit form stores ink coverage). False, nothing done, while the
    // engine is busy.
    bool RenderCombinedTiles32(
        CImageTile32& target, const TCompositeOption& option, int32_t first, int32_t count, ProgressCallback progress);
    bool RenderCombinedTiles8(
        CImageTile8& target, const TCompositeOption& option, int32_t first, int32_t count, ProgressCallback progress);
    // Sizes target to canvas width x 256 and composites the band into it;
    // true while the band starts at or above the canvas height (printing
    // asks for bands 0, 1, ... until false).
    bool RenderBand(CImageTile32& target, int32_t band, const TCompositeOption& option);

    // Point and row queries (CMangaEngine_Pick.cpp). The pickers composite
    // one row; 0 where x lies outside the canvas.
    uint32_t PickCompositeColor(int32_t x, int32_t y, bool blackColours, bool skipDraft);
    uint32_t PickRenderedColor(int32_t x, int32_t y);
    uint32_t PickCompositeColorOn(int32_t x, int32_t y, uint32_t background, bool blackColours);
    // Mixed from the raw pixels of the visible raster layers by blend mode,
    // over white; 0xffffffff outside the canvas.
    uint32_t PickLayerColor(int32_t x, int32_t y) const;
    // The indexes of the visible layers with a pixel at (x, y), topmost
    // first; false when there is none.
    bool HitTestLayers(int32_t x, int32_t y, std::vector<int32_t>& hits);
    // From the composite caches, on a transparent base with halftones
    // ignored; both stay as they were filled until ClearOverlay. The pixel
    // is 0 outside the canvas; the row (canvas-width pixels) is null outside
    // it, and a marked row (selection shown by contrast) is null without an
    // active selection. Marked and unmarked rows are cached apart.
    uint32_t GetCompositePixel(int32_t x, int32_t y);
    const uint32_t* GetCompositeRow(int32_t y, bool markSelection);

    // Rewriting the active layer's pixels (CMangaEngine_Depth.cpp), each
    // with the document busy. Nothing happens without an active raster
    // layer, for a layer that already has the depth, or for the wrong kind:
    // ApplyHalftone needs an 8-bit layer with a screen, the last two a
    // 32-bit layer. The layer keeps its properties; the conversions change
    // only its kind, pixels and caches (and, from 1 bit with colourToGrey,
    // its colour to black, its darkness kept in the grey level). Each is
    // BuildConversion, then the exchange; stopped or refused memory, the
    // layer is left as it was.
    //
    // The active layer's conversion built beside it into out (to be taken
    // in by CMangaLayer::TakePixels, then SnapshotActiveLayer), the layer
    // left as it is; lineColour is for LineArt. False, out of no use, where
    // the conversion does nothing (see above), on a stop and when memory
    // was refused in the caller's first-refusal scope; other memory refused
    // throws std::bad_alloc. The peak is the old layer beside the new one.
    bool BuildConversion(
        TLayerConversion conversion, uint32_t lineColour, ProgressCallback progress, TBuiltPixels& out);
    void ConvertTo1bpp(ProgressCallback progress);
    void ConvertTo8bpp(bool colourToGrey, ProgressCallback progress);
    void ConvertTo32bpp(ProgressCallback progress);
    // The grey values become the dot pattern, and the screen is switched off.
    void ApplyHalftone(ProgressCallback progress);
    // Every pixel over opaque white; every tile of the layer is allocated.
    void FillTransparentWhite(ProgressCallback progress);
    // Every pixel becomes colour with alpha from its darkness.
    void ExtractLineArt(uint32_t colour, ProgressCallback progress);

    // A whole-document operation is running; the window, timers and
    // navigator leave the page alone.
    bool busy = false;
    class_array2<CMangaLayer, kMaxLayers> layers;
    class_array2<CMangaSelect, kMaxSelections> selections;
    NRECT dirtyRect;
    CImageTile32 compositeTiles;
    // Composited rows, filled lazily. Rows with the selection marked are
    // kept apart.
    CCompositeRows compositeRows;
    CCompositeRows compositeMarkedRows;
    std::array<std::unique_ptr<COverlayImage>, kMaxSidePages> sidePages;
    int32_t sidePageCount = 0;

private:
    // The rectangle of the active layer whose snapshot update is owed;
    // null when none.
    NRECT m_snapshotOwed;
    // The whole snapshot is owed: it equals the active layer but holds no
    // tiles yet; the updates of rectangles are then covered by it.
    bool m_snapshotWholeOwed = false;
    // While the whole snapshot is owed: 1 for each tile (row after row)
    // already copied by SettleSnapshotRect and not changed since; empty
    // when none is.
    std::vector<uint8_t> m_snapshotSettled;
    // Copies tile (column, row) of layer into the snapshot, unless it is
    // copied already.
    void SettleSnapshotTile(const CMangaLayer& layer, int32_t column, int32_t row);
    // The copied tiles under (x, y, w, h) are owed again: the layer
    // changed there.
    void ForgetSettledTiles(int32_t x, int32_t y, int32_t w, int32_t h);
    // UpdateSnapshotRect without settling first.
    void CopyToSnapshot(int32_t x, int32_t y, int32_t w, int32_t h);
    // Empties the layer and selection lists.
    void ClearLists();
    // A new selection at the end of the list, canvas-sized; null when full.
    CMangaSelect* AppendSelection();
    // The common tail of the NewFrom operations: caches, histogram and
    // activation of the single layer.
    void FinishImportedLayer(CMangaLayer& layer);
    // Gives a layer just added the next id and the default name with it.
    void NameNewLayer(CMangaLayer& layer);
    template <class Tiled> bool CombineIntoTiles(Tiled& image, TLayerKind kind);
};

} // namespace kiln
