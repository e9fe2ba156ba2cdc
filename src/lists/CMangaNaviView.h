#pragma once
#include <cstdint>
#include <memory>

#include "util/CVector2.h"

namespace kiln {

class CImage32;
class CMangaEngine;
class CMangaView;
class CNaviTarget;
class CViewWindow;
class ViewImageBackend;

// The model and painter of the navigator panel: the whole active page as a
// thumbnail with the part its window shows outlined, and the drags that
// scroll (left button) and zoom (right button) that window. The thumbnail
// itself lives in the document (previewImage, reducedImage), so it survives
// switching windows; the navigator owns only its picture. Pointer positions
// are panel coordinates: the picture starts below the top margin.
class CMangaNaviView {
public:
    // The picture comes from images (ViewImages.h; null: a plain image).
    explicit CMangaNaviView(ViewImageBackend* images = nullptr);
    ~CMangaNaviView();
    CMangaNaviView(const CMangaNaviView&) = delete;
    CMangaNaviView& operator=(const CMangaNaviView&) = delete;

    // The panel's tool-bar height.
    void SetTopMargin(int32_t height) { m_topMargin = height; }
    int32_t TopMargin() const { return m_topMargin; }

    // Sizes the picture to the panel (less the top margin when a view is
    // given) and, with a view, fits the document's thumbnail into it and
    // renders it; smooth box-filters it at any size ("NaviHQ").
    void Resize(CMangaView* view, int32_t width, int32_t height, bool smooth);
    // Grey without a view; the thumbnail and the outline of the window's
    // part with one. Nothing at all, not even a blit, while the document is
    // busy.
    void Paint(CViewWindow* window, CMangaView* view);

    // The thumbnail's top-left in the picture; (0, 0) without a view.
    CVector2<int32_t> GetThumbnailOrigin(CMangaView* view) const;
    // The document point under picture pixel (x, y); (0, 0) without a view.
    CVector2<double> NaviToDoc(CMangaView* view, int32_t x, int32_t y) const;

    // A drag: button 0 left (scroll), 1 right (zoom), 2 middle (nothing).
    // The target is the active document window's input handler, or null.
    void MouseDown(CViewWindow* window, CNaviTarget* target, int32_t x, int32_t y, int button);
    void MouseMove(CViewWindow* window, CNaviTarget* target, int32_t x, int32_t y, int button);
    void MouseUp(CNaviTarget* target);

    bool IsDragging() const { return m_dragging; }
    const CImage32& Picture() const { return *m_picture; }

private:
    // The document behind the view, or null.
    static CMangaEngine* DocumentOf(CMangaView* view);

    int32_t m_topMargin = 0;
    std::unique_ptr<CImage32> m_picture;
    int32_t m_dragCentreX = 0;
    int32_t m_dragCentreY = 0;
    int32_t m_lastY = 0;
    bool m_dragging = false;
};

} // namespace kiln
