#pragma once
#include <cstdint>
#include <memory>

#include "image/CImage32.h"
#include "view/CMangaViewInfo.h"
#include "view/CViewDocument.h"

namespace kiln {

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
    // Stores the size given to the canvas (sides below 1 become 1); the
    // view-size command sizes the buffers around it.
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
    // The pointer lies over the view area (kept by the document window).
    bool pointerInside = false;
    // A filter dialog shows its live preview on the document; the window
    // takes no presses, keys or close while it does.
    bool filterPreview = false;
    // The brush-size circle is shown at the pointer.
    bool brushCircle = false;

private:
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
};

} // namespace kiln
