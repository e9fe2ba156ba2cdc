#pragma once
#include <vector>

#include "util/CVector2.h"

namespace kiln {

class CMangaView;

using DPoint = CVector2<double>;

// The view state of one document window: zoom, scroll offset, rotation and
// mirror, with the fixed list of zoom steps and the transforms that ignore
// rotation and mirror. The owner view supplies the document and view sizes
// and the display mode, read at every call.
//
// The offset means something different in each display mode: in the
// classic display it is the document's top-left corner in the window buffer;
// in the direct display the displacement of the document centre from the
// view centre. Nothing here lays out or redraws the view.
class CMangaViewInfo {
public:
    explicit CMangaViewInfo(CMangaView* owner);
    CMangaViewInfo(const CMangaViewInfo&) = delete;
    CMangaViewInfo& operator=(const CMangaViewInfo&) = delete;

    double Zoom() const { return m_zoom; }
    double OffsetX() const { return m_offsetX; }
    double OffsetY() const { return m_offsetY; }
    double Rotation() const { return m_rotation; }
    double MirrorX() const { return m_mirrorX; }
    double MirrorY() const { return m_mirrorY; }
    void SetMirror(double mx, double my);

    // Clamped to the first and last step; a zoom that is not a number is
    // ignored rather than let through both clamps.
    void SetZoom(double z);
    // The highest step at or below z (step 0 below the first); exact when
    // z is a step.
    double FindZoomStep(double z, int& index, bool& exact) const;
    // Clamped to the list.
    double GetZoomStep(int index) const;
    int ZoomStepCount() const { return static_cast<int>(m_steps.size()); }
    void ZoomStepUp();
    void ZoomStepDown();

    void SetOffset(double x, double y);
    void Scroll(double dx, double dy);
    // A delta in window pixels of the rotated, mirrored view.
    void ScrollByScreenDelta(double dx, double dy);
    // Below zoom 1, whole offsets keep the zoomed pixels on the screen grid.
    void SnapOffset();
    // Kept in [0, 2 pi) for angles within one turn of it.
    void SetRotation(double a);

    bool IsTransformed() const;
    bool IsMirrored() const;

    DPoint DocToScreenUnrotated(double x, double y) const;
    DPoint ScreenToDocUnrotated(double sx, double sy) const;
    // DocToScreenUnrotated without the direct display's view half sizes.
    DPoint DocToOffsetSpace(double x, double y) const;

    // Classic display: the canvas buffer holds only the visible part of the
    // zoomed document, so its origin is the zoomed point (-min(ax, 0),
    // -min(ay, 0)) for an origin (ax, ay).
    DPoint DocToBufferAt(double ax, double ay, double x, double y) const;
    DPoint DocToBuffer(double x, double y) const { return DocToBufferAt(m_offsetX, m_offsetY, x, y); }
    DPoint ZoomedToScreen(double px, double py) const { return { px + m_offsetX, py + m_offsetY }; }
    DPoint DocToScreenAt(double ax, double ay, double x, double y) const
    {
        return { x * m_zoom + ax, y * m_zoom + ay };
    }

private:
    void BuildZoomTable();

    CMangaView* m_owner;
    std::vector<double> m_steps;
    double m_zoom = 1.0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;
    double m_rotation = 0.0;
    double m_mirrorX = 1.0;
    double m_mirrorY = 1.0;
};

} // namespace kiln
