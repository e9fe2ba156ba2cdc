#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/TLayerKind.h"
#include "engine/TMangaLayerProp.h"
#include "engine/TMangaVectorProp.h"
#include "engine/fwd.h"
#include "image/CHalftoneData.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "image/Histograms.h"
#include "image/class_array.h"
#include "util/IPOINT.h"

namespace kiln {

// A raster layer's pixels (the tiled image of its kind) and origin as a
// turn, a scale or a conversion builds them beside the layer, which stays
// as it was until they are exchanged in (CMangaLayer::TakePixels): an edit
// stopped or refused on the way drops them, and the layer needs nothing
// put back. A conversion also gives the kind the pixels are of, and the
// layer colour and halftone type that go with them; unset, the layer keeps
// its own.
struct TBuiltPixels {
    CImageTile32 pixels32;
    CImageTile8 pixels8;
    CImageTile1 pixels1;
    int32_t ofsx = 0;
    int32_t ofsy = 0;
    std::optional<TLayerKind> kind;
    std::optional<uint32_t> colour;
    std::optional<uint8_t> halftoneType;
};

// One plane of a document: raster pixels of 1, 8 or 32 bits or a list of
// vector objects, with the caches that make it quick to show (mipmap
// chains, thumbnails, vector cache, halftone preview), its histograms and
// its properties. Lives in exactly one document's layer list, which owns it.
//
// Only the tiled image of the layer's kind holds pixels; an 8-bit layer
// with a halftone keeps its screened preview in pixels1. Each mipmap chain
// has its tiled image as base from construction on. Not copyable: copies go
// through CopyProperties and CopyFrom, which name the new owner.
//
// Sources by concern: CMangaLayer.cpp (construction, copies, move, selected
// objects), CMangaLayer_Geometry.cpp (moving, scaling, cropping and turning),
// CMangaLayer_Caches.cpp (display caches, halftone, memory),
// CMangaLayer_Histogram.cpp (histograms and the change stamp),
// CMangaLayer_Queries.cpp (selected objects, predicates),
// CMangaLayer_ReduceDepth.cpp.
class CMangaLayer {
public:
    static constexpr int32_t kMaxVectors = 1024;
    // A visible 32-bit layer of size 0 with the default properties.
    CMangaLayer();
    ~CMangaLayer();
    CMangaLayer(const CMangaLayer&) = delete;
    CMangaLayer& operator=(const CMangaLayer&) = delete;

    // Everything but pixels, caches, histograms, the change stamp and
    // vectorCount (which restarts at 0); vector objects are deep copies.
    void CopyProperties(const CMangaLayer& source, CMangaEngine* newOwner);
    // CopyProperties plus the pixels and mipmap levels of the kind, then the
    // halftone preview and the histograms.
    void CopyFrom(const CMangaLayer& source, CMangaEngine* newOwner);

    // Size of the tiled image of the kind; vectorWidth x vectorHeight for a
    // vector layer.
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    // The nominal size of a vector layer (raster layers keep it as a
    // record of their size).
    void SetSize(int32_t width, int32_t height);
    void SetName(std::string name) { prop.name = std::move(name); }
    bool IsVector() const { return kind == TLayerKind::Vector; }
    // Neither clipping nor masking: the layer starts a clip group of its
    // own, and the clipping and masking layers above it join that group.
    bool IsBase() const { return !prop.clipping && !prop.masking; }

    // Pending drag of the move tool.
    void SetMove(double dx, double dy);
    void AddMove(double dx, double dy);
    // With Shift held the smaller axis of the drag reads 0.0 (equal
    // magnitudes keep both), so the layer moves along one axis.
    double GetMoveX() const;
    double GetMoveY() const;

    // Whether the origin lies on the 128-pixel tile grid.
    bool IsOffsetTileAligned() const;

    // Mean centre of the selected point-based objects of a vector layer;
    // returns how many there were (0 gives (0, 0)).
    int32_t GetSelectedCenter(double& x, double& y) const;
    // Turns every selected object about the centre and adds the angle to
    // its rotation.
    void RotateSelected(double angle, double cx, double cy);

    // Geometry (CMangaLayer_Geometry.cpp). A raster layer's sides stay
    // within kMaxImageSide: an operation whose result would not fit leaves
    // the layer as it was.
    //
    // Moves the content by (dx, dy) canvas pixels and refits the raster
    // layer around content and canvas: the origin becomes 0 or a negative
    // multiple of 128 on each axis. An empty layer is left alone. The
    // caller resizes the thumbnails and rebuilds the caches.
    void ShiftAndFit(int32_t dx, int32_t dy);
    // Scales pixels, origin and objects by positive finite factors (others
    // change nothing); resize gives the layer the scaled size, otherwise it
    // keeps at least its old one with the picture at its top-left.
    void Scale(double sx, double sy, bool resize, ProgressCallback progress);
    void ScaleVectors(double sx, double sy, bool selectedOnly, bool keepRaster);
    // Re-bases the layer on the canvas rectangle rect (old canvas
    // coordinates): the layer becomes rect's size at origin (0, 0).
    void SetCanvasRect(const NRECT& rect);
    // Turns a raster layer about the centre of its image by a finite angle
    // (radians), keeping that centre in place, then refits it. Quarter and
    // half turns copy pixels unchanged.
    void Rotate(double angle, bool interpolate, ProgressCallback progress);
    // A raster layer's pixels turned within their own frame (kinds 0, 1 and
    // 4 of the canvas turn), starting at the same canvas point as before,
    // then refitted to content and canvas (so what the turn carries off the
    // canvas is lost) and every cache rebuilt, an 8-bit layer's screen laid
    // anew. False, layer unchanged, for a vector layer, another kind, a
    // stop request or no memory.
    bool TurnInFrame(int32_t kind, ProgressCallback progress);
    // The raster pixels and origin Scale (a raster layer), Rotate and
    // TurnInFrame give, built into out while the layer stays as it is. False
    // when the edit gives nothing (a vector layer, another kind, a size
    // beyond the limit) and, for the turn, on a stop request or a tile that
    // could not be allocated; the scale and the rotation draw on through a
    // stop, half drawn. Memory refused other than a tile throws
    // std::bad_alloc; out is then the caller's to drop.
    bool BuildScale(double sx, double sy, bool resize, ProgressCallback progress, TBuiltPixels& out) const;
    bool BuildRotate(double angle, bool interpolate, ProgressCallback progress, TBuiltPixels& out) const;
    bool BuildTurnInFrame(int32_t kind, ProgressCallback progress, TBuiltPixels& out) const;
    // Exchanges built pixels and origin in (no copy; built keeps the old
    // ones), with the kind, colour and halftone type built says; a kind
    // left frees the tiles and levels of the old one (an 8-bit layer's
    // halftone preview with them). Nothing to that point asks for memory.
    // Then sizes and rebuilds every cache, an 8-bit layer's screen laid
    // anew.
    void TakePixels(TBuiltPixels& built);
    // The page-wide edits' layers, built beside the page: this layer, new,
    // made source as Scale (resized), SetCanvasRect and a canvas turn would
    // make it, while source stays as it is (its pixels are read, not
    // copied), so the edit can keep the old layer until it puts the new one
    // in its place. The histograms of a scaled or re-based layer are counted
    // when first read. False, this layer of no use, where the edit in place
    // would leave the layer as it was, and when a turn stopped; memory
    // refused on the way is noted for the caller's first-refusal scope.
    bool ScaledFrom(const CMangaLayer& source, double sx, double sy, ProgressCallback progress);
    bool RebasedFrom(const CMangaLayer& source, const NRECT& rect);
    bool TurnedFrom(const CMangaLayer& source, int32_t kind, int32_t canvasWidth, int32_t canvasHeight);

    // Selected objects and predicates (CMangaLayer_Queries.cpp).
    // Deletes each listed object found in this layer (others are skipped),
    // keeping the current object in line with the selection.
    void DeleteVectors(const std::vector<CMangaVector*>& objects);
    void DeleteSelectedVectors();
    // Exactly the listed objects selected (indices outside are skipped).
    void SelectVectors(const std::vector<int32_t>& indices);
    // False for a raster layer or when the selected objects differ in kind;
    // out takes the kind of the first selected object (untouched when none
    // is selected, which answers true).
    bool GetSelectedVectorKind(TMangaVectorKind& out) const;
    // Where a new object goes: just above the current object, or above the
    // highest selected one when several are selected.
    int32_t GetVectorInsertPos() const;
    // Unlocked, and raster or with a visible selected object other than a
    // comic guide.
    bool IsMovable() const;
    bool HasSelectedPointVector() const;
    bool IsRaster() const;
    // The centre of the first stored tile (in rows from the top) of the
    // kind's pixels, where the filters' small previews look first; (0, 0)
    // when none is stored or the layer is a vector layer.
    IPOINT FirstTileCentre() const;
    // Converts a 32-bit layer of one colour to 1-bit (only alpha 0 and 255)
    // or 8-bit (its alpha), taking that colour as the layer colour, or an
    // 8-bit layer of only 0 and 255 to 1-bit (CMangaLayer_ReduceDepth.cpp).
    // False, layer unchanged, when the picture would lose anything.
    bool ReduceDepth();

    // Display caches (CMangaLayer_Caches.cpp). Rectangles are in layer
    // pixels.
    void UpdateRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // UpdateRect whose thumbnail part is drawn when the thumbnail is next
    // read (undo and redo step through many states nobody looks at), and
    // whose mip levels are owed too (levels) or were put back already. Only
    // where the thumbnail is drawn from the reduced level 2, which changes
    // through this class alone; otherwise the same as UpdateRect.
    void UpdateRectThumbnailOnRead(int32_t x, int32_t y, int32_t w, int32_t h, bool levels = true);
    // Undo and redo: the mip levels of the state a pixel step leaves are
    // kept under that state's name in the history (0: none, nothing kept),
    // and put back when a later step returns to that state with no other
    // change of the levels in between; stepping back and forth over one stroke then
    // copies levels instead of reducing them. Nothing is kept while more
    // than levels 3 and down are owed, nor for a rectangle over 4 M pixels.
    // PutBackLevels is false, nothing done, when nothing fits.
    void KeepLevels(uint64_t state, const NRECT& grid) const;
    bool PutBackLevels(uint64_t state, const NRECT& grid);
    // Frees the levels kept: a step on another layer keeps its own, so at
    // most one layer holds kept levels, beside the memory the undo budget
    // counts.
    void DropKeptLevels() const
    {
        keptLevels[0].reset();
        keptLevels[1].reset();
    }
    bool HoldsKeptLevels() const { return keptLevels[0] || keptLevels[1]; }
    // Draws the thumbnail rectangle still owed, if any. Whatever reads the
    // thumbnails calls it first, and whatever changes the mip levels or the
    // thumbnails calls it before the change: so the owed pixels come out as
    // drawing them at once would have made them.
    void SettleThumbnail() const;
    // Draws what is owed of the thumbnail and the mip levels of the kind
    // (undo and redo leave both for the next read), unless it is owed over
    // rect (grid-aligned; null for any). Whatever changes the pixels calls
    // it before the change (a stroke's start, an undo step), so the owed
    // refresh reads the pixels it was owed for.
    void SettleOwed(const NRECT& rect = NRECT()) const;
    void UpdateMipmapRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void UpdateAllCaches();
    // UpdateAllCaches in parts for several threads: StartAllCaches, then
    // BuildCacheBand(b) for every b below the count it returns, in any
    // order and at once (each writes only its own rows of the levels), then
    // FinishAllCaches give the caches UpdateAllCaches gives. Without
    // keepFirstLevel, mip level 1 is left to be built when it is first read
    // or refreshed (an open's layers, shown at 100 % or fitted below 25 %,
    // may never need it).
    int32_t StartAllCaches(bool keepFirstLevel = true);
    void BuildCacheBand(int32_t band);
    void FinishAllCaches();
    void ClearAllCaches();
    // Sizes (and so empties) the mipmap levels of the kind from its image.
    void ResizeMipmap();
    void ResizeThumbnail();
    void ClearThumbnail();
    void UpdateThumbnail();
    void UpdateThumbnailRect(int32_t x, int32_t y, int32_t w, int32_t h);
    void RenderThumbnail(CImage32& image32, CImage8& image8) const;
    void RenderThumbnailRect(CImage32& image32, CImage8& image8, int32_t x, int32_t y, int32_t w, int32_t h) const;
    void RenderVectorCache();
    void ClearVectorCache();
    void RenderVectorImage(CImage32& image);
    void RenderVectors(CImage32& image);
    // Turns the visible objects into pixels of target, scaled from the page
    // to target's size, in page-wide bands of 256 rows so that only one band
    // image is held; tiles left fully transparent are freed. Progress is
    // reported per band. False (nothing drawn) for any other kind or
    // without a document.
    bool RasterizeVectorsTo(CImageTile32& target, ProgressCallback progress);
    void SetHalftone(uint8_t type, int32_t lines, bool reset);
    void ReapplyHalftone();
    void RebuildHalftonePreview();
    void UpdateHalftoneRect(int32_t x, int32_t y, int32_t w, int32_t h);
    // Bytes of tiles and mipmap levels (objects' images included); 64-bit,
    // since one full-size 32-bit layer alone passes 4 GiB.
    int64_t GetMemorySize() const;
    BltOp GetBlendOp() const;
    BltOp GetBlendOpAlpha() const;

    // Histograms and the change stamp (CMangaLayer_Histogram.cpp).
    void UpdateHistogram();
    // As UpdateHistogram, but the count is left to the first reader
    // (SettleHistogram): an open of a big page does not count every pixel
    // of every layer before its window shows, for a histogram that only the
    // object panel of the active layer ever draws.
    void DeferHistogram();
    // Counts the histograms a DeferHistogram left owed; every reader of the
    // histograms calls it first.
    void SettleHistogram() const;
    bool IsHistogramOwed() const { return histogramOwed; }
    void MarkChanged();
    bool IsChanged() const { return changed; }
    uint32_t GetChangeTime() const { return changeTime; }
    // Changed, and the last change more than the recount delay ago: the
    // shell's watch timer then recounts the active layer's histograms.
    bool IsHistogramDue() const;

    CMangaEngine* owner = nullptr;
    TLayerKind kind = TLayerKind::Bits32;
    TMangaLayerProp prop;
    int32_t id = 0;
    // Link group; layers with the same number move together; -1 none.
    int32_t group = -1;
    // Thumbnails: 32-bit and vector layers use thumbnail, 8-bit and 1-bit
    // layers thumbnailMask.
    // Mutable: an owed rectangle is drawn on a read (SettleThumbnail).
    mutable CImage32 thumbnail;
    mutable CImage8 thumbnailMask;
    // The vector objects at the document's reduced scale.
    CImage32 vectorCache;
    CImageTile32 pixels32;
    CImageTile8 pixels8;
    CImageTile1 pixels1;
    class_array2<CMangaVector, kMaxVectors> vectors;
    // Running number for the default names of new objects.
    int32_t vectorCount = 0;
    CHalftoneData halftone;
    int32_t vectorWidth = 1;
    int32_t vectorHeight = 1;
    // Mutable: an owed count is made on a read (SettleHistogram).
    mutable Histogram valueHistogram {};
    // Red, green, blue.
    mutable std::array<Histogram, 3> channelHistograms {};
    mutable bool histogramOwed = false;
    // Content changed since the histograms were last counted, and when.
    bool changed = false;
    uint32_t changeTime = 0;
    CMangaMipmap32 mipmap32;
    CMangaMipmap8 mipmap8;
    CMangaMipmap1 mipmap1;
    // The view's cache of a vector layer at its zoom.
    CImage32 viewCache;
    // Scroll position of the object panel's list for this layer.
    int32_t objectScroll = 0;

private:
    // The thumbnail is drawn from level 2 of the kind's chain.
    bool ThumbnailFromLevel2() const;
    // The mip levels over a grid-aligned rectangle, the thumbnail aside:
    // refreshed now, or owed until they are next read or changed (defer).
    void UpdateLevelsRect(const NRECT& r, bool defer);
    // The grid-aligned rectangle whose thumbnail drawing is owed; null when
    // the thumbnails are up to date.
    mutable NRECT thumbnailOwed;
    // A thumbnail rectangle drawn from level 2: the thumbnail pixels that
    // drawing the owed rectangle grid wrote (target), while the chain of
    // the kind had counted writes writes. Drawing the same rectangle
    // again under the same count writes the same pixels.
    struct TThumbnailDraw {
        NRECT grid;
        NRECT target;
        uint64_t writes = ~uint64_t { 0 };
        TLayerKind kind = TLayerKind::Vector;
        int32_t width = 0;
        int32_t height = 0;
        std::vector<uint8_t> pixels;
    };
    // The last owed rectangle drawn from level 2 (SettleThumbnail).
    mutable TThumbnailDraw thumbnailDrawn;
    // The count of writes of the kind's chain; 0 for a vector layer.
    uint64_t LevelWrites() const;
    // Whether draw holds the pixels drawing grid would write now.
    bool FitsThumbnailDraw(const TThumbnailDraw& draw, const NRECT& grid) const;
    // The levels kept by KeepLevels, for the last two states left, with
    // the thumbnail drawn from them over the rectangle kept, when it was
    // (its writes ~0 otherwise).
    struct TKeptLevels {
        uint64_t state = 0;
        TThumbnailDraw thumbnail;
        CMangaMipmap32::TKept bits32;
        CMangaMipmap8::TKept bits8;
        CMangaMipmap1::TKept bits1;
        // The part kept for a chain of the kind.
        CMangaMipmap32::TKept& For(const CMangaMipmap32&) { return bits32; }
        CMangaMipmap8::TKept& For(const CMangaMipmap8&) { return bits8; }
        CMangaMipmap1::TKept& For(const CMangaMipmap1&) { return bits1; }
    };
    mutable std::unique_ptr<TKeptLevels> keptLevels[2];
    // Sizes (and so empties) the mipmap chain of the kind, and an 8-bit
    // layer's halftone preview and its chain, after the pixels were resized.
    void ResizePixelCaches();
    // The parts of SetCanvasRect and of the page turn after the pixels (dW,
    // dH: how much the layer's size passed the canvas's before the turn),
    // shared with the layers built beside.
    void FinishRebase(const NRECT& rect);
    void FinishTurn(int32_t kind, int32_t canvasWidth, int32_t canvasHeight, int32_t dW, int32_t dH);
    // A layer built beside starts as source's properties and objects.
    void StartBeside(const CMangaLayer& source);
    // The tiles and levels of a raster kind the layer no longer has.
    void DropPixelsOf(TLayerKind from);
};

} // namespace kiln
