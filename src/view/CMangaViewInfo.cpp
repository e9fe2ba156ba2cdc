/*
 * Holds one view's zoom, offset, rotation and mirror, and maps points between document and window
 * without the last two. The constructor fills the step table, whose ends the zoom methods read, so
 * it must not be empty when they run. Each zoom stored here lies between those ends, which lets
 * the inverse transform divide by it. The screen transforms ask the owner for its display mode on
 * each call, while a stored offset is not converted when that mode changes.
 */
#include "view/CMangaViewInfo.h"

#include "view/CMangaView.h"

#include <cmath>

namespace kiln {

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

CMangaViewInfo::CMangaViewInfo(CMangaView* owner)
    : m_owner(owner)
{
    BuildZoomTable();
}

void CMangaViewInfo::BuildZoomTable()
{
    m_steps.clear();
    m_steps.shrink_to_fit();
    // Below 100 % each power of two and 1.33 times it, so the steps under
    // 100 % land on the mip levels; above, 1.5 and 2 times each power.
    for (double p = 1.0 / 64; p < 1.0; p *= 2) {
        m_steps.push_back(p);
        m_steps.push_back(p * 1.33);
    }
    for (double p = 1.0; p < 64; p *= 2) {
        m_steps.push_back(p);
        m_steps.push_back(p * 1.5);
    }
    // The loop stops after 32 and 48, so the last step is added by hand; the table then has 25
    // ascending entries, with 1.0 at index 12.
    m_steps.push_back(64.0);
}

void CMangaViewInfo::SetMirror(double mx, double my)
{
    m_mirrorX = mx;
    m_mirrorY = my;
}

void CMangaViewInfo::SetZoom(double z)
{
    if (std::isnan(z))
        return;
    if (m_steps.front() > z)
        z = m_steps.front();
    if (m_steps.back() < z)
        z = m_steps.back();
    m_zoom = z;
}

double CMangaViewInfo::FindZoomStep(double z, int& index, bool& exact) const
{
    index = 0;
    exact = false;
    double result = m_steps.front();
    for (int i = 0; i < ZoomStepCount(); ++i) {
        if (m_steps[i] == z) {
            index = i;
            exact = true;
            return m_steps[i];
        }
        if (m_steps[i] < z) {
            index = i;
            result = m_steps[i];
        }
    }
    return result;
}

double CMangaViewInfo::GetZoomStep(int index) const
{
    if (index < 0)
        return m_steps.front();
    if (index >= ZoomStepCount())
        return m_steps.back();
    return m_steps[index];
}

void CMangaViewInfo::ZoomStepUp()
{
    int index;
    bool exact;
    FindZoomStep(m_zoom, index, exact);
    m_zoom = GetZoomStep(index + 1);
}

void CMangaViewInfo::ZoomStepDown()
{
    int index;
    bool exact;
    FindZoomStep(m_zoom, index, exact);
    // Between two steps the step found already lies below the zoom: 1.2 goes down to 1.0, while an
    // exact 1.0 has to go one further, to 0.665.
    if (exact)
        --index;
    m_zoom = GetZoomStep(index);
}

void CMangaViewInfo::SetOffset(double x, double y)
{
    m_offsetX = x;
    m_offsetY = y;
}

void CMangaViewInfo::Scroll(double dx, double dy)
{
    m_offsetX += dx;
    m_offsetY += dy;
}

// Undoes the mirror before the rotation, as the offset lives in the unturned view. Turned by a
// quarter, a delta of (10, 0) changes the offset by (0, 10).
void CMangaViewInfo::ScrollByScreenDelta(double dx, double dy)
{
    const double ex = m_mirrorX * dx, ey = m_mirrorY * dy;
    const double c = std::cos(m_rotation), s = std::sin(m_rotation);
    m_offsetX += ex * c - ey * s;
    m_offsetY += ex * s + ey * c;
}

void CMangaViewInfo::SnapOffset()
{
    if (m_zoom >= 1.0)
        return;
    m_offsetX = std::trunc(m_offsetX);
    m_offsetY = std::trunc(m_offsetY);
}

void CMangaViewInfo::SetRotation(double a)
{
    if (a < 0)
        a += kTwoPi;
    // Also catches a tiny negative angle that the addition above rounded up to a full turn.
    if (a >= kTwoPi)
        a -= kTwoPi;
    m_rotation = a;
}

bool CMangaViewInfo::IsTransformed() const
{
    return m_rotation != 0 || m_mirrorX != 1 || m_mirrorY != 1;
}

bool CMangaViewInfo::IsMirrored() const
{
    return m_mirrorX != 1;
}

DPoint CMangaViewInfo::DocToScreenUnrotated(double x, double y) const
{
    if (!m_owner->IsDirectDisplay())
        return { x * m_zoom + m_offsetX, y * m_zoom + m_offsetY };
    const DPoint p = DocToOffsetSpace(x, y);
    return { m_owner->GetWidth() / 2.0 + p.x, m_owner->GetHeight() / 2.0 + p.y };
}

DPoint CMangaViewInfo::ScreenToDocUnrotated(double sx, double sy) const
{
    if (!m_owner->IsDirectDisplay())
        return { (sx - m_offsetX) / m_zoom, (sy - m_offsetY) / m_zoom };
    return { (sx - m_owner->GetWidth() / 2.0 - m_offsetX) / m_zoom + m_owner->DocWidth() / 2.0,
        (sy - m_owner->GetHeight() / 2.0 - m_offsetY) / m_zoom + m_owner->DocHeight() / 2.0 };
}

DPoint CMangaViewInfo::DocToOffsetSpace(double x, double y) const
{
    if (!m_owner->IsDirectDisplay())
        return { x * m_zoom + m_offsetX, y * m_zoom + m_offsetY };
    return { (x - m_owner->DocWidth() / 2.0) * m_zoom + m_offsetX,
        (y - m_owner->DocHeight() / 2.0) * m_zoom + m_offsetY };
}

// With ax = -30 and zoom 2, document x 20 lands on buffer x 10; a positive origin adds nothing
// here.
DPoint CMangaViewInfo::DocToBufferAt(double ax, double ay, double x, double y) const
{
    return { m_zoom * x + (ax < 0 ? ax : 0.0), m_zoom * y + (ay < 0 ? ay : 0.0) };
}

} // namespace kiln
