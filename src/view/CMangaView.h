#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "image/CImage32.h"
#include "view/CMangaViewInfo.h"
#include "util/NRECT.h"
#include "view/CViewDocument.h"

namespace kiln {

class CMangaEngine;
class CMangaSystem;
class CViewHooks;
class CViewWindow;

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
    CMangaView();
    virtual ~CMangaView();
    CMangaView(const CMangaView&) = delete;
    CMangaView& operator=(const CMangaView&) = delete;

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
    void RenderDirect(CViewWindow* window, int32_t x, int32_t y, int32_t w, int32_t h, bool viewDrag, bool force,
        bool presentOnly);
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
    void RenderLayersAtLevel(CImage32& destination, int32_t originX, int32_t originY, bool drawPreviews, int level,
        double factor, bool skipVectorLayers, bool allowEmphasis);
    // The window square covering a document rectangle.
    NRECT GetUpdateSquare(int32_t x, int32_t y, int32_t width, int32_t height, double angle, double zoom) const;
    void PresentDirect(CViewWindow* window);
    void SaveClipFlags(std::vector<int32_t>& flags) const;
    void ClearClipFlags();
    void RestoreClipFlags(const std::vector<int32_t>& flags);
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

    virtual void UpdateScrollRange() {}
    virtual void UpdateScrollPosition() {}
    virtual void ScrollFromBars() {}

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

    // Handle display, and the vector point being dragged (set by the input
    // handler); both reach every vector render.
    bool handleDisplay = true;
    bool pointEdit = false;
    int editedPoint = -1;
    // Overlays and previews; null draws none (not owned).
    CViewHooks* hooks = nullptr;
    // Where frames land in the window.
    int32_t presentX = 0;
    int32_t presentY = 0;
    // The brush cursor: its circle on the key colour 0xff0000ff, shown
    // while brushCursorOn, and the window area it last covered.
    CImage32 brushCircle;
    bool brushCursorOn = false;
    NRECT brushCursorRect;

private:
    struct TileEntry {
        int lastUse = 0;
        int32_t x = 0;
        int32_t y = 0;
        std::unique_ptr<CImage32> image;
    };
    // Turns (when needed), adds the rulers and shows the window buffer.
    void PresentWindowBuffer(CViewWindow* window, bool smooth);

    // Buffer sizes of the classic display's formulas.
    double BufferWidth() const { return m_windowBuffer->width; }
    double BufferHeight() const { return m_windowBuffer->height; }

    CViewDocument* m_document = nullptr;
    std::unique_ptr<CMangaViewInfo> m_info;
    std::unique_ptr<CImage32> m_windowBuffer;
    std::unique_ptr<CImage32> m_rotationBuffer;
    std::unique_ptr<CImage32> m_directComposite;
    std::unique_ptr<CImage32> m_cursorBuffer;
    int m_width = 1;
    int m_height = 1;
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
    double m_directScale = 1.0;
    double m_overlayX = 0.0;
    double m_overlayY = 0.0;
    int32_t m_overlayImageX = 0;
    int32_t m_overlayImageY = 0;
    std::vector<int32_t> m_clipFlags;
    int32_t m_pointerX = 0;
    int32_t m_pointerY = 0;
};

} // namespace kiln
