#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "image/CImage32.h"
#include "util/NRECT.h"
#include "view/CMangaViewInfo.h"
#include "view/CViewDocument.h"
#include "view/RulerFigures.h"

namespace kiln {

class CMangaEngine;
class CMangaLayer;
class CMangaSystem;
class CMangaVector;
class CStrokeRefreshCache;
class CViewHooks;
class CViewWindow;
class ViewImageBackend;
struct TLayerStackRect;
struct TViewPreviewState;

// The on-screen view of one document: the view state (CMangaViewInfo),
// every image a frame is composed in, the full document-to-window transform
// with rotation and mirror, the classic display's canvas layout and the
// rendering of vector layers into their display caches.
//
// The view keeps no display mode of its own: every operation asks the
// document's settings (DirectDisplay) when it runs. Nothing here redraws;
// callers follow a change with UpdateLayout and a redraw.
//
// The scroll-bar operations are empty here; CMangaViewBCB binds them to the
// document window's bars.
class CMangaView {
public:
    // The screen images come from images (ViewImages.h; null: plain images).
    explicit CMangaView(ViewImageBackend* images = nullptr);
    virtual ~CMangaView();
    CMangaView(const CMangaView&) = delete;
    CMangaView& operator=(const CMangaView&) = delete;

    // Frames rendered for the scroll cache reach this far past the window.
    static constexpr int32_t kMarginSide = 256;
    // The width of the ruler bands along the top and left edges.
    static constexpr int32_t kRulerSide = 20;
    // The side of the direct display's cached composited tiles.
    static constexpr int32_t kCacheTileSide = 256;
    // The brush circle's background, left out when it is stamped.
    static constexpr uint32_t kBrushKey = 0xff0000ffu;

    // Not owned; set before first use.
    void SetDocument(CViewDocument* document) { m_document = document; }
    CViewDocument* Document() const { return m_document; }
    CMangaViewInfo& Info() { return *m_info; }
    const CMangaViewInfo& Info() const { return *m_info; }

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    // Sizes the buffers for a view of that size and stores the size (sides
    // below 1 become 1; the direct display keeps them even).
    void ResizeBuffers(int width, int height);
    // ResizeBuffers, the layout and the scroll range.
    void SetViewSize(int width, int height);
    bool IsDirectDisplay() const;
    bool UsesMarginBuffer() const;
    int DocWidth() const;
    int DocHeight() const;

    DPoint DocToScreen(double x, double y) const;
    DPoint ScreenToDoc(double sx, double sy) const;
    DPoint GetCenterDocPoint() const;
    void CenterOn(double x, double y);
    void CenterOnCanvas();

    // The next frame renders the scroll cache again.
    void InvalidateMarginBuffer();
    int MarginOriginX() const { return m_marginOriginX; }
    int MarginOriginY() const { return m_marginOriginY; }
    void SetMarginOrigin(int x, int y);

    void UpdateLayout(bool refreshVectors, bool forMargin, int layerIndex);
    void UpdateVectorCaches(bool forMargin, int layerIndex);
    void UpdateVectorCache(int layerIndex, bool forMargin);
    // What UpdateVectorCache hands the document for a shown vector layer.
    TVectorCacheJob VectorCacheJob(bool forMargin) const;

    // Navigation (CMangaView_Navigate.cpp). Each ends in a frame.
    void ScrollToPoint(CViewWindow* window, double x, double y, bool withOverlays);
    void ZoomIn(CViewWindow* window);
    void ZoomOut(CViewWindow* window);
    void SetZoom(CViewWindow* window, double zoom);
    void SetRotation(CViewWindow* window, double angle, bool smooth, bool force);
    void RotateBy(CViewWindow* window, double delta, bool smooth);
    void ResetRotation(CViewWindow* window);
    void FlipHorizontal(CViewWindow* window);
    // Bytes held by the view's frame images; 64-bit.
    int64_t GetMemoryUsage() const;
    // The active selection's marching ants on the window, outside the frame
    // pipeline; (offsetX, offsetY) shifts them by a selection drag.
    void DrawAnts(CViewWindow* window, uint8_t phase, int32_t offsetX, int32_t offsetY, bool force, bool overPreview);
    // Ant pixels above this many edges are drawn into a copy of the frame
    // and shown with one blit.
    static constexpr size_t kBufferedAntsEdges = 20000;

    // Frames (CMangaView_Redraw.cpp): the whole frame, its presentation
    // without recompositing, and the cheap refresh paths over the last frame.
    void Redraw(CViewWindow* window, bool withOverlays, bool viewDrag, bool force);
    void PresentFrame(CViewWindow* window, bool withOverlays);
    void PresentFromMargin(CViewWindow* window);
    static bool NeedsSmoothRotation(double angle);
    void BlitToWindow(CViewWindow* window);
    void SaveCursorBackground();
    void RedrawRect(CViewWindow* window, int32_t x, int32_t y, int32_t w, int32_t h);
    // RedrawRect for a stroke on the active layer: the layers below its
    // group come from the stroke cache (same pixels), kept from one refresh
    // to the next until the view, another layer or its properties change.
    // Plain RedrawRect and every whole frame drop the cache.
    void RedrawStrokeRect(CViewWindow* window, int32_t x, int32_t y, int32_t w, int32_t h);
    void DropStrokeCache();
    // While a stroke waits for its next dab: makes the stroke cache's
    // blocks under document rectangle x, y, w, h (where the brush is
    // heading) for about budgetMs, so the refresh that follows finds them.
    // Only a stroke refresh made since the cache was dropped sets it up.
    void WarmStrokeCache(int32_t x, int32_t y, int32_t w, int32_t h, double budgetMs);
    // Blocks the stroke cache holds (for tests).
    int32_t StrokeCacheBlocks() const;
    // The document pixels a classic refresh is aligned to at this zoom:
    // the size of one pixel of the level shown when the level is drawn
    // 1:1 or by a whole factor; 0 when its scaled pixels need the 128 grid.
    int32_t RefreshStep() const;
    void DrawLayerPreview(CViewWindow* window, int32_t index);
    void SetPointerPos(int32_t x, int32_t y)
    {
        m_pointerX = x;
        m_pointerY = y;
    }
    void DrawBrushCursor(CViewWindow* window, bool partial, bool secondCopy, double dx, double dy);
    void ShowBrushSizePreview(CViewWindow* window, double size);
    void PresentRulers(CViewWindow* window);
    // The image the last frame was shown from.
    CImage32& PresentedImage();

    // The direct display (CMangaView_Direct.cpp).
    void RenderDirect(
        CViewWindow* window, int32_t x, int32_t y, int32_t w, int32_t h, bool viewDrag, bool force, bool presentOnly);
    void RenderDirectFull(CViewWindow* window, bool viewDrag, bool force, bool presentOnly)
    {
        RenderDirect(window, 0, 0, 0, 0, viewDrag, force, presentOnly);
    }
    void SetTileCacheSize(int count);
    void ClearTileCache();
    int TileCacheSize() const { return static_cast<int>(m_tiles.size()); }
    CImage32* GetCachedTile(int32_t tileX, int32_t tileY, const NRECT& rect, int level, double factor, bool& hit);
    // The layers of the document region whose top-left is document pixel
    // (originX, originY), composed at mip level `level` (factor 2^-level)
    // into destination.
    // Only layers firstLayer to endLayer (-1: the top) when given; the
    // background only with the bottom.
    void RenderLayersAtLevel(CImage32& destination, int32_t originX, int32_t originY, bool drawPreviews, int level,
        double factor, bool skipVectorLayers, bool allowEmphasis, int32_t firstLayer = 0, int32_t endLayer = -1);
    // The window square covering a document rectangle.
    NRECT GetUpdateSquare(int32_t x, int32_t y, int32_t width, int32_t height, double angle, double zoom) const;
    void PresentDirect(CViewWindow* window);
    // Shows rectangle r of the window buffer (window pixels), rulers over it.
    void PresentDirectRect(CViewWindow* window, const NRECT& r);
    // Residual scale from direct-composite pixels to the window, and the
    // render scale from document pixels to direct-composite pixels.
    double DirectResidual() const { return m_directResidual; }
    double DirectScale() const { return m_directScale; }
    // Document (0, 0) in the pixels of the image the grid and guides draw
    // into, and that image's origin in the direct composite image.
    double DirectOverlayX() const { return m_overlayX; }
    double DirectOverlayY() const { return m_overlayY; }
    int32_t DirectOverlayImageX() const { return m_overlayImageX; }
    int32_t DirectOverlayImageY() const { return m_overlayImageY; }

    // The document object behind the view and its settings; null for a
    // document that is not one (the frames then draw no layers).
    CMangaEngine* Engine() const;
    CMangaSystem* System() const;
    // The engine settings, or their defaults for a view without them.
    const CMangaSystem& Settings() const;

    virtual void UpdateScrollRange() { }
    virtual void UpdateScrollPosition() { }
    virtual void ScrollFromBars() { }

    // Screen images (from the windowed layer) and working images.
    CImage32& WindowBuffer() { return *m_windowBuffer; }
    CImage32& RotationBuffer() { return *m_rotationBuffer; }
    CImage32& DirectComposite() { return *m_directComposite; }
    CImage32& CursorBuffer() { return *m_cursorBuffer; }
    CImage32& MarginBuffer() { return *m_marginBuffer; }
    CImage32& CanvasBuffer() { return *m_canvasBuffer; }
    CImage32& ClipBuffer() { return *m_clipBuffer; }
    CImage32& HorizontalRuler() { return *m_rulerX; }
    CImage32& VerticalRuler() { return *m_rulerY; }

    int CanvasX() const { return m_canvasX; }
    int CanvasY() const { return m_canvasY; }
    bool LayoutValid() const { return m_layoutValid; }
    int VectorCacheOriginX() const { return m_vectorOriginX; }
    int VectorCacheOriginY() const { return m_vectorOriginY; }

    // Filter preview (CMangaView_Preview.cpp). Rectangles in level pixels
    // of the active layer at the level the zoom shows, except the visible
    // rectangle, which is in document pixels.
    NRECT GetVisibleDocRect() const;
    // Also stores the selection mask at that level and the level's scale.
    NRECT GetPreviewRect();
    // Limited to the selection mask's tiles when it has any; stores nothing.
    NRECT GetPreviewSelectionRect() const;
    // That rectangle grown up and left by the copy's margin, no further
    // than the selection mask's tiles: the rectangle reaches past the
    // visible part only right and below, and a filter that reads its
    // neighbours (a blur) reads the rows above and the columns left of the
    // visible part there as it reads them in the layer.
    NRECT GetPreviewFilterRect() const;
    void GetPreviewOrigin(int32_t& x, int32_t& y) const;
    // Each call copies the layer again, dropping what a filter did to the
    // previous copy.
    void BeginPreview();
    void EndPreview();

    // Lifted selections, move and transform previews (CMangaView_Move.cpp).
    void LiftSelection(bool eraseSource, bool snapToEvenGrid);
    void RestoreLiftedPixels();
    void FreeFloating();
    void BeginMovePreview(bool eraseSource);
    void AddMoveOffset(double dx, double dy);
    // With Shift held, the smaller axis of the drag reads 0.
    double GetMoveOffsetX() const;
    double GetMoveOffsetY() const;
    NRECT GetMoveUndoRect() const;
    // Takes the lifted pixels out of the active layer at their origin:
    // through the selection mask when there is one (soft edges partly),
    // else the whole lifted rectangle.
    void EraseLiftedSource();
    void CommitMove();
    // Puts the dragged pixels back where they were and ends the move
    // preview: a drag whose commit was refused leaves no hole.
    void CancelMovePreview();
    void BeginTransformPreview();
    void EndTransformPreview();
    bool IsTransformModified() const;
    double GetTransformOffsetX() const;
    double GetTransformOffsetY() const;
    double GetTransformAngle() const;
    void SetTransformAngle(double radians);
    // The centre of the transform box in document pixels: the lifted
    // rectangle's centre moved by the offset in whole pixels.
    DPoint GetTransformCentre() const;

    // Overlays (CMangaView_Overlay.cpp). The grid on the canvas surface
    // (canvas buffer or direct image) within clip, skipped lines outside it.
    void DrawGrid(CImage32& target, const NRECT& clip, bool viewDrag);
    // Both ruler images redrawn whole.
    void DrawRulers();
    // A document point on the window buffer: unrotated in the classic
    // display (the buffer is turned when shown), fully mapped in the direct.
    void DocToOverlay(double& x, double& y) const;
    // Handle lines and markers in document coordinates, into the window buffer.
    void DrawHandleLine(double x0, double y0, double x1, double y1);
    void DrawHandleMarker(double x, double y, bool inverted);
    void DrawHandleLineOn(CImage32& target, double x0, double y0, double x1, double y1);
    void DrawHandleMarkerOn(CImage32& target, double x, double y, bool inverted);
    // The eight-handle box of the open transform preview, into target (the
    // window buffer, or the direct display's frame).
    void DrawTransformBox(CImage32& target);
    // Object handles into target (as the transform box): a marker at every
    // edit point of each selected object of the layer, white-bordered once
    // two or more are selected; the lines between the points of one object
    // where its kind shows them. Nothing for a missing layer or object.
    void DrawSelectedObjectHandles(CImage32& target, const CMangaLayer* layer);
    void DrawObjectHandles(CImage32& target, const CMangaVector& object, bool inverted);
    // The gradient line of the object's current fill layer with its start
    // handle in the start colour and its end handle in the end colour, or
    // hollow for a gradient that fades the start colour out; nothing unless
    // that layer is a gradient.
    void DrawGradientHandles(CImage32& target, const CMangaVector* object);
    // The brush circle image for a diameter in window pixels; false (the
    // cursor off) below 2 and from 512 on. The same diameter again redraws
    // nothing.
    bool SetBrushCursorSize(int32_t diameter);
    // A white ring inside a black one, radius r, centred at (cx, cy).
    static void DrawBrushCircle(CImage32& image, int32_t cx, int32_t cy, double r);
    // Snap guides (CMangaView_Guides.cpp): the guides of the line-based
    // snapping modes on the canvas surface, and the curve ruler on the
    // window buffer; nothing during a view drag.
    void DrawSnapGuides(CImage32& target, const NRECT& clip, bool viewDrag);
    void DrawCurveRuler(CImage32& target, const NRECT& clip, bool viewDrag);
    // The snap-centre mark is shown (set by the input handler).
    bool snapCenterMark = false;
    // The pixel grid replaces the user grid from 600 %.
    static constexpr double kPixelGridZoom = 6.0;
    int32_t PointerX() const { return m_pointerX; }
    int32_t PointerY() const { return m_pointerY; }

    TViewPreviewState& Preview() { return *m_preview; }
    const TViewPreviewState& Preview() const { return *m_preview; }

    // The whole layer stack at scale on white, into destination as sized by
    // the caller, from the layers' mip levels (CMangaView_Scaled.cpp).
    void RenderDocument(CImage32& destination, double scale);

    // Handle display, and the vector point being dragged (set by the input
    // handler); both reach every vector render.
    bool handleDisplay = true;
    bool pointEdit = false;
    int editedPoint = -1;
    // Overlays and previews; null draws none (not owned).
    CViewHooks* hooks = nullptr;
    // The rulers' figures; null draws ticks without figures.
    IRulerFigures* rulerFigures = nullptr;
    // Where frames land in the window.
    int32_t presentX = 0;
    int32_t presentY = 0;
    // The brush cursor: its circle on the key colour kBrushKey, shown
    // while brushCursorOn, and the window area it last covered.
    CImage32 brushCircle;
    bool brushCursorOn = false;
    NRECT brushCursorRect;
    // The pointer lies over the view area (kept by the document window).
    bool pointerInside = false;
    // A filter dialog shows its live preview on the document; the window
    // takes no presses, keys or close while it does.
    bool filterPreview = false;
    // Stroke refreshes keep the layers below the stroke's group; off, each
    // recomposites the whole stack (the benchmarks' reference).
    bool strokeCache = true;

private:
    struct TileEntry {
        int lastUse = 0;
        int32_t x = 0;
        int32_t y = 0;
        std::unique_ptr<CImage32> image;
    };
    // Turns (when needed), adds the rulers and shows the window buffer.
    void PresentWindowBuffer(CViewWindow* window, bool smooth);
    // Both ruler images redrawn with their corner square; false (nothing
    // drawn) while the rulers are hidden.
    bool RefreshRulers();
    // The rulers over the top-left of image.
    void CopyRulersOnto(CImage32& image) const;

    // The stroke cache's composite of the layers below the active layer's
    // group under r into the canvas buffer, split set to the first layer
    // still to draw; false where it cannot serve (nothing lies below, or a
    // layer's placement rounds differently per rectangle): the caller then
    // draws the whole stack over what was written.
    // While the cache is warmed, both only make the blocks under the
    // rectangle and answer false.
    // first: r is the first band of a refresh, which may answer false
    // rather than composite it apart from the layers above when the cache
    // has nothing for it.
    // intoWindow: written where the canvas pixels show in the window
    // buffer instead.
    bool ClassicStrokeBelow(CMangaEngine& engine, const TLayerStackRect& r, int32_t ox, int32_t oy, int32_t& split,
        bool first = false, bool intoWindow = false);
    // The stroke refresh of document rectangle x, y, w, h through the
    // stroke cache, in bands of rows: each band's copy of the composite
    // below is still in cache when the layers from the active one up blend
    // over it. False where the cache cannot serve the rectangle: the
    // caller then composites the whole stack over what was written.
    // Unturned, the bands go straight into the window buffer where they
    // lie on the canvas (the others through the canvas buffer, each
    // shown on its own), their grid with them, and m_bandsShown is set.
    bool ClassicStrokeBands(CMangaEngine& engine, int32_t ox, int32_t oy, int32_t x, int32_t y, int32_t w, int32_t h);
    // Whether a stroke refresh may write the window buffer straight.
    bool StraightIntoWindow();
    // The grid over rectangle shown of the canvas buffer, then shown copied
    // to the window buffer, the canvas origin at (dx, dy) there.
    void ShowCanvasRect(const NRECT& shown, int32_t dx, int32_t dy);
    // The same for the direct display's level image temp of document
    // rectangle I.
    bool DirectStrokeBelow(
        CMangaEngine& engine, CImage32& temp, const NRECT& I, int level, double factor, int32_t& split);

    // Buffer sizes of the classic display's formulas.
    double BufferWidth() const { return m_windowBuffer->width; }
    double BufferHeight() const { return m_windowBuffer->height; }

    CViewDocument* m_document = nullptr;
    std::unique_ptr<CMangaViewInfo> m_info;
    std::unique_ptr<CImage32> m_windowBuffer;
    std::unique_ptr<CImage32> m_rotationBuffer;
    std::unique_ptr<CImage32> m_directComposite;
    // The direct display's grid and guides over a refresh are drawn through
    // this copy of the area; a stroke's refreshes are mostly of one size,
    // so it is kept rather than faulted in afresh each time.
    std::unique_ptr<CImage32> m_overlayScratch;
    std::unique_ptr<CImage32> m_cursorBuffer;
    int m_width = 1;
    int m_height = 1;
    // Set by the first view size: the page's first place is its opener's.
    bool m_sized = false;
    std::unique_ptr<CImage32> m_marginBuffer;
    int m_marginOriginX = 0;
    int m_marginOriginY = 0;
    int m_canvasX = 0;
    int m_canvasY = 0;
    bool m_layoutValid = false;
    std::unique_ptr<CImage32> m_canvasBuffer;
    std::unique_ptr<CImage32> m_clipBuffer;
    std::unique_ptr<CImage32> m_rulerX;
    std::unique_ptr<CImage32> m_rulerY;
    int m_vectorOriginX = 0;
    int m_vectorOriginY = 0;
    std::vector<TileEntry> m_tiles;
    int m_tileClock = 0;
    double m_directResidual = 1.0;
    // The window buffer holds refreshes the direct composite image lacks.
    bool m_compositeBehind = false;
    double m_directScale = 1.0;
    double m_overlayX = 0.0;
    double m_overlayY = 0.0;
    int32_t m_overlayImageX = 0;
    int32_t m_overlayImageY = 0;
    int32_t m_pointerX = 0;
    int32_t m_pointerY = 0;
    std::unique_ptr<TViewPreviewState> m_preview;
    std::unique_ptr<CStrokeRefreshCache> m_strokeCache;
    // The direct display's part of a stroke-cache block, rendered apart.
    CImage32 m_strokePiece;
    // The group buffer of the classic display's stroke-cache parts: kept,
    // as they are made many times a stroke.
    CImage32 m_strokeGroup;
    // The group image of passes drawn straight into the window buffer.
    CImage32 m_windowGroup;
    bool m_bandsShown = false;
    // The canvas point of pixel (0, 0) of the image the classic grid and
    // guides draw into: the canvas buffer's own, or the window buffer's.
    int32_t m_canvasImageX = 0;
    int32_t m_canvasImageY = 0;
    // The rectangle being redrawn is a stroke's.
    bool m_strokeRefresh = false;
    // Set while the stroke cache is warmed: blocks are made while it allows.
    const std::function<bool()>* m_strokeWarm = nullptr;
};

// A line in colour a with its twin in colour b one pixel below (a flat
// line) or to the right (a steep one), both at opacity.
void DrawTwoToneLine(
    CImage32& image, double x0, double y0, double x1, double y1, uint32_t a, uint32_t b, uint8_t opacity);

// A picture of the whole document in destination, as sized by the caller;
// the document's own preview image keeps its size and is rendered afresh.
void RenderDocumentThumbnail(CMangaEngine& document, CImage32& destination);

} // namespace kiln
