/*
 * Maps points between document and window pixels for both displays and creates the images and
 * helpers the view owns. Display mode and page size are asked of the document on every call, so a
 * view without one counts as classic with a 0 by 0 page. DocToScreen and ScreenToDoc undo each
 * other and must change together. Centring sets only the offset; the layout has to be updated
 * afterwards.
 */
#include "view/CMangaView.h"

#include "view/StrokeRefreshCache.h"
#include "view/TViewPreviewState.h"
#include "view/ViewImages.h"

#include <algorithm>
#include <cmath>

namespace kiln {

namespace {
// A margin origin this far away is never within a scroll of the offset.
constexpr int kInvalidMarginOrigin = -10000000;
} // namespace

CMangaView::CMangaView(ViewImageBackend* images)
{
    // Receives this before any buffer exists, so its constructor must not reach for the view's
    // images.
    m_info = std::make_unique<CMangaViewInfo>(this);
    m_windowBuffer = NewScreenImage(images, 8, 8);
    m_marginBuffer = NewScreenImage(images, 8, 8);
    m_cursorBuffer = NewScreenImage(images, 8, 8);
    m_rotationBuffer = NewScreenImage(images, 8, 8);
    m_directComposite = std::make_unique<CImage32>(1, 1);
    m_overlayScratch = std::make_unique<CImage32>();
    InvalidateMarginBuffer();
    m_canvasBuffer = std::make_unique<CImage32>(1, 1);
    m_clipBuffer = std::make_unique<CImage32>(1, 1);
    m_rulerX = NewScreenImage(images, 8, 8);
    m_rulerY = NewScreenImage(images, 8, 8);
    m_preview = std::make_unique<TViewPreviewState>();
    m_strokeCache = std::make_unique<CStrokeRefreshCache>();
}

// Defined here because the header only declares the preview state and stroke cache, and unique_ptr
// needs their full types to delete them.
CMangaView::~CMangaView() = default;

bool CMangaView::IsDirectDisplay() const
{
    return m_document && m_document->DirectDisplay();
}

bool CMangaView::UsesMarginBuffer() const
{
    return m_document && m_document->MarginBuffer();
}

int CMangaView::DocWidth() const
{
    return m_document ? m_document->Width() : 0;
}

int CMangaView::DocHeight() const
{
    return m_document ? m_document->Height() : 0;
}

DPoint CMangaView::DocToScreen(double x, double y) const
{
    const CMangaViewInfo& v = *m_info;
    if (!v.IsTransformed())
        return v.DocToScreenUnrotated(x, y);
    const bool direct = IsDirectDisplay();
    DPoint p = v.DocToOffsetSpace(x, y);
    // The direct offset space has its origin at the centre already; the classic one starts at the
    // buffer's corner, so half the buffer comes off before turning.
    if (!direct) {
        p.x -= BufferWidth() / 2;
        p.y -= BufferHeight() / 2;
    }
    // Window points rotate the other way from offset-space deltas, so a
    // pointer over the turned frame finds the document pixel drawn there.
    const double c = std::cos(-v.Rotation()), s = std::sin(-v.Rotation());
    const double qx = (p.x * c - p.y * s) * v.MirrorX();
    const double qy = (p.x * s + p.y * c) * v.MirrorY();
    const CImage32& shown = direct ? *m_windowBuffer : *m_rotationBuffer;
    return { shown.width / 2.0 + qx, shown.height / 2.0 + qy };
}

DPoint CMangaView::ScreenToDoc(double sx, double sy) const
{
    const CMangaViewInfo& v = *m_info;
    if (!v.IsTransformed())
        return v.ScreenToDocUnrotated(sx, sy);
    const bool direct = IsDirectDisplay();
    const CImage32& shown = direct ? *m_windowBuffer : *m_rotationBuffer;
    const double px = (sx - shown.width / 2.0) * v.MirrorX();
    const double py = (sy - shown.height / 2.0) * v.MirrorY();
    // Mirror first, then the opposite turn, reversing DocToScreen. After an unmirrored quarter
    // turn, (10, 0) from the centre shows at (0, -10); here c = 0 and s = 1 bring it back.
    const double c = std::cos(v.Rotation()), s = std::sin(v.Rotation());
    const double qx = px * c - py * s, qy = px * s + py * c;
    const double z = v.Zoom();
    if (direct)
        return { DocWidth() / 2.0 + (qx - v.OffsetX()) / z, DocHeight() / 2.0 + (qy - v.OffsetY()) / z };
    return { (BufferWidth() / 2 - v.OffsetX() + qx) / z, (BufferHeight() / 2 - v.OffsetY() + qy) / z };
}

DPoint CMangaView::GetCenterDocPoint() const
{
    return ScreenToDoc(m_width / 2.0, m_height / 2.0);
}

void CMangaView::CenterOn(double x, double y)
{
    // Rotation and mirror leave the centre in place, so neither enters here. Direct at zoom 2,
    // page width 1000, x = 250: the offset is 2 * (500 - 250) = 500.
    const double z = m_info->Zoom();
    if (IsDirectDisplay())
        m_info->SetOffset(z * (DocWidth() / 2.0 - x), z * (DocHeight() / 2.0 - y));
    else
        m_info->SetOffset(BufferWidth() / 2 - z * x, BufferHeight() / 2 - z * y);
}

void CMangaView::CenterOnCanvas()
{
    CenterOn(DocWidth() / 2.0, DocHeight() / 2.0);
}

void CMangaView::InvalidateMarginBuffer()
{
    m_marginOriginX = kInvalidMarginOrigin;
    m_marginOriginY = kInvalidMarginOrigin;
}

void CMangaView::SetMarginOrigin(int x, int y)
{
    m_marginOriginX = x;
    m_marginOriginY = y;
}

} // namespace kiln
