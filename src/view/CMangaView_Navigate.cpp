// What part of the document a view shows and how: view size and buffers,
// scrolling, zoom about the centre, rotation and mirror, the memory count
// and the marching ants drawn between frames.
#include "view/CMangaView.h"
#include "view/TViewPreviewState.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "view/CViewHooks.h"
#include "view/CViewWindow.h"

namespace kiln {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

int64_t ImageBytes(const CImage32& image)
{
    // The width is widened to 64 bits before the products, so 20000 by 30000 pixels, 2.4 billion
    // bytes, does not overflow.
    return static_cast<int64_t>(image.width) * 4 * image.height;
}

} // namespace

CMangaEngine* CMangaView::Engine() const
{
    return m_document ? m_document->Engine() : nullptr;
}

// Null when there is no document or no engine, so callers have one pointer to test.
CMangaSystem* CMangaView::System() const
{
    const CMangaEngine* engine = Engine();
    return engine ? engine->system : nullptr;
}

// Sizes the buffers for the current display mode and transform, so it has to run again when either
// changes. m_width and m_height receive the size really used, which can differ from the one asked
// for.
void CMangaView::ResizeBuffers(int width, int height)
{
    int w = std::max(width, 1), h = std::max(height, 1);
    const bool direct = IsDirectDisplay();
    if (direct) {
        // An odd side goes up to the next even one, 801 to 802.
        w += w & 1;
        h += h & 1;
    }
    m_rulerX->Resize(w, kRulerSide);
    m_rulerY->Resize(kRulerSide, h);
    // A resized image holds whatever memory it got; the ruler hook draws
    // over this, and without one the bands show plain white.
    m_rulerX->Fill(0xffffffff);
    m_rulerY->Fill(0xffffffff);
    const bool margin = UsesMarginBuffer();
    bool marginSized = false;
    if (direct) {
        m_windowBuffer->Resize(w, h);
        m_marginBuffer->Resize(w + 2 * kMarginSide, h + 2 * kMarginSide);
        marginSized = true;
        // The division drops a partly covered tile, and a span that starts inside a tile can touch
        // two more than the quotient, hence the + 2 on each axis.
        int count = (m_marginBuffer->width / kCacheTileSide + 2) * (m_marginBuffer->height / kCacheTileSide + 2) * 6;
        if (m_info->IsTransformed())
            count *= 2;
        SetTileCacheSize(count);
    } else if (m_info->IsTransformed()) {
        // A square with the window's diagonal as its side covers the window at any angle: 600 by
        // 800 gives 1000, plus 8. The casts to double come before the products so that these
        // cannot overflow an int.
        const double d = std::sqrt(static_cast<double>(w) * w + static_cast<double>(h) * h) + 8;
        m_windowBuffer->Resize(static_cast<int32_t>(d), static_cast<int32_t>(d));
        m_rotationBuffer->Resize(w, h);
        if (margin) {
            m_marginBuffer->Resize(
                static_cast<int32_t>(d + 2 * kMarginSide), static_cast<int32_t>(d + 2 * kMarginSide));
            marginSized = true;
        }
    } else {
        m_windowBuffer->Resize(w, h);
        m_rotationBuffer->Resize(1, 1);
        if (margin) {
            m_marginBuffer->Resize(w + 2 * kMarginSide, h + 2 * kMarginSide);
            marginSized = true;
        }
    }
    // Without a margin in use the buffer shrinks to one pixel instead of holding its old memory.
    if (!marginSized)
        m_marginBuffer->Resize(1, 1);
    m_width = w;
    m_height = h;
    // The cursor buffer keeps its former size only when a system exists and has cursorBuffer off.
    const CMangaSystem* system = System();
    if (!system || system->cursorBuffer)
        m_cursorBuffer->Resize(w, h);
}

void CMangaView::SetViewSize(int width, int height)
{
    if (!m_windowBuffer)
        return;
    // Read before ResizeBuffers overwrites both members.
    const int oldWidth = m_width, oldHeight = m_height;
    ResizeBuffers(width, height);
    // The classic offset is the page's corner in the window, so a page that
    // fits would keep its old place when the window grows (maximised, it sat
    // at the top-left); it is centred on each side it fits. The direct
    // offset is measured from the window's centre and needs nothing.
    const bool resized = m_sized && (m_width != oldWidth || m_height != oldHeight);
    // The first call only records that the view has a size, so an offset set before it is not
    // replaced by centring.
    m_sized = true;
    if (resized && !IsDirectDisplay() && !m_info->IsTransformed()) {
        const double z = m_info->Zoom();
        double x = m_info->OffsetX(), y = m_info->OffsetY();
        // A page 1000 wide at 50 % in a window of 801 starts at floor(150.5) = 150. A side that
        // does not fit keeps its offset.
        if (DocWidth() * z <= m_width)
            x = std::floor((m_width - DocWidth() * z) / 2);
        if (DocHeight() * z <= m_height)
            y = std::floor((m_height - DocHeight() * z) / 2);
        m_info->SetOffset(x, y);
    }
    // The layout is computed from the offset, so it follows the centring above.
    UpdateLayout(true, false, -1);
    UpdateScrollRange();
}

// The order matters: the layout uses the offset that CenterOn sets, and the redraw uses the
// layout. withOverlays also decides whether the vector caches are refreshed.
void CMangaView::ScrollToPoint(CViewWindow* window, double x, double y, bool withOverlays)
{
    CenterOn(x, y);
    UpdateLayout(withOverlays, false, -1);
    Redraw(window, withOverlays, false, false);
}

namespace {

// The document point under the window centre, pulled onto the page.
DPoint ClampedCentre(const CMangaView& view)
{
    DPoint c = view.GetCenterDocPoint();
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined for
    // reversed bounds. A centre at -200 is pulled to 0.
    c.x = std::clamp(c.x, 0.0, static_cast<double>(std::max(view.DocWidth(), 0)));
    c.y = std::clamp(c.y, 0.0, static_cast<double>(std::max(view.DocHeight(), 0)));
    return c;
}

} // namespace

void CMangaView::ZoomIn(CViewWindow* window)
{
    // The centre is read before the zoom changes, as the same window point maps to another
    // document point afterwards; ScrollToPoint then brings it back to the middle.
    const DPoint c = ClampedCentre(*this);
    m_info->ZoomStepUp();
    ScrollToPoint(window, c.x, c.y, true);
}

void CMangaView::ZoomOut(CViewWindow* window)
{
    const DPoint c = ClampedCentre(*this);
    m_info->ZoomStepDown();
    ScrollToPoint(window, c.x, c.y, true);
}

void CMangaView::SetZoom(CViewWindow* window, double zoom)
{
    const DPoint c = ClampedCentre(*this);
    m_info->SetZoom(zoom);
    ScrollToPoint(window, c.x, c.y, true);
}

void CMangaView::SetRotation(CViewWindow* window, double angle, bool smooth, bool force)
{
    // Only one turn is added or removed, so the angle must lie within a turn of the range. The
    // second test also catches a tiny negative angle whose sum rounds to a full turn, and makes it
    // 0.
    if (angle < 0)
        angle += kTwoPi;
    if (angle >= kTwoPi)
        angle -= kTwoPi;
    const double old = m_info->Rotation();
    const bool classic = !IsDirectDisplay();
    const DPoint c = GetCenterDocPoint();
    m_info->SetRotation(angle);
    if (classic) {
        // Buffer sizes differ between an upright and a turned view, so they change only when the
        // angle leaves or reaches 0. The new angle must already be set, because ResizeBuffers asks
        // m_info for it.
        if (old == 0 || m_info->Rotation() == 0)
            ResizeBuffers(m_width, m_height);
        CenterOn(c.x, c.y);
    }
    // From one non-zero angle to another the layout is kept and the frame is just presented again,
    // unless force asks for a full redraw. smooth matters only here.
    if (old != 0 && m_info->Rotation() != 0) {
        if (force)
            Redraw(window, true, false, false);
        else
            PresentFrame(window, smooth);
        return;
    }
    if (classic)
        UpdateLayout(true, false, -1);
    Redraw(window, true, false, false);
}

void CMangaView::RotateBy(CViewWindow* window, double delta, bool smooth)
{
    SetRotation(window, m_info->Rotation() + delta, smooth, false);
}

// Clears the horizontal mirror along with the angle but keeps the vertical one.
void CMangaView::ResetRotation(CViewWindow* window)
{
    const DPoint c = GetCenterDocPoint();
    InvalidateMarginBuffer();
    m_info->SetRotation(0);
    m_info->SetMirror(1.0, m_info->MirrorY());
    if (IsDirectDisplay()) {
        Redraw(window, true, false, false);
        return;
    }
    // With the size unchanged this does not centre the page; it rebuilds the buffers, layout and
    // scroll range for the new transform. ScrollToPoint then restores the centre saved at the top.
    SetViewSize(m_width, m_height);
    ScrollToPoint(window, c.x, c.y, true);
}

void CMangaView::FlipHorizontal(CViewWindow* window)
{
    // Taken before the mirror changes, because the mapping from window to document depends on it.
    const DPoint c = GetCenterDocPoint();
    InvalidateMarginBuffer();
    m_info->SetMirror(-m_info->MirrorX(), m_info->MirrorY());
    if (IsDirectDisplay()) {
        Redraw(window, true, false, false);
        return;
    }
    SetViewSize(m_width, m_height);
    ScrollToPoint(window, c.x, c.y, true);
}

int64_t CMangaView::GetMemoryUsage() const
{
    int64_t bytes = 0;
    const CImage32* counted[] = { m_windowBuffer.get(), m_rotationBuffer.get(), m_directComposite.get(),
        m_cursorBuffer.get(), m_canvasBuffer.get(), &brushCircle };
    for (const CImage32* image : counted)
        bytes += ImageBytes(*image);
    // The filter preview's tiles, and its selection level while one is held.
    const TViewPreviewState& p = *m_preview;
    // The bytes per tile stand at 32 to 8 to 1, like the depths. Each count is widened first so
    // the products are 64-bit.
    bytes += int64_t { p.preview32.CountTiles() } * 65536 + int64_t { p.preview8.CountTiles() } * 16384
        + int64_t { p.preview1.CountTiles() } * 2048;
    if (p.previewSelection)
        bytes += int64_t { p.previewSelection->CountTiles() } * 16384;
    return bytes;
}

// force overrides only the indicator mode; a missing selection, disabled ants or an active
// transform preview still stop the drawing.
void CMangaView::DrawAnts(
    CViewWindow* window, uint8_t phase, int32_t offsetX, int32_t offsetY, bool force, bool overPreview)
{
    CMangaEngine* engine = Engine();
    CMangaSystem* system = System();
    if (!engine || !system || !window)
        return;
    CMangaSelect* selection = engine->GetActiveSelection();
    if (!selection || !system->antsEnabled || selection->ants.edges.empty())
        return;
    if (hooks && (hooks->TransformPreviewOn(*this) || hooks->SelectionPenMode(*this)))
        return;
    const int mode = system->selectIndicator;
    if (mode != 1 && mode != 3 && !force)
        return;
    const DPoint p = DocToScreen(offsetX, offsetY);
    const int32_t x = static_cast<int32_t>(p.x) + presentX, y = static_cast<int32_t>(p.y) + presentY;
    CAnts& ants = selection->ants;
    ants.clipX = presentX;
    ants.clipY = presentY;
    ants.clipWidth = m_width;
    ants.clipHeight = m_height;
    if (system->RulerShow) {
        // The origin moves in by the ruler's width and the size shrinks by as much, so the right
        // and bottom edges stay where they were.
        ants.clipX += kRulerSide;
        ants.clipY += kRulerSide;
        ants.clipWidth -= kRulerSide;
        ants.clipHeight -= kRulerSide;
    }
    ants.originX = ants.originY = 0;
    ants.angle = -m_info->Rotation();
    ants.scale = m_info->Zoom();
    ants.mirrored = m_info->MirrorX() != 1;
    if (ants.edges.size() < kBufferedAntsEdges) {
        window->BeginPixels();
        ants.DrawToDC(*window, phase, 0xffffff, 0x000000, x, y);
        window->EndPixels();
        return;
    }
    // Many edges: one blit of a frame copy costs less than that many
    // single pixels.
    if (overPreview) {
        // The ants go onto a copy, so the picture in m_cursorBuffer stays free of them for the
        // next phase.
        CImage32 copy(*m_cursorBuffer);
        ants.DrawToImage(copy, phase, 0xffffffff, 0xff000000, x, y);
        window->Blit(copy, 0, 0, 0, 0, copy.width, copy.height);
        return;
    }
    // Here the buffer is only scratch space: it is refilled from the presented image each time,
    // which also removes the ants of the previous phase.
    m_cursorBuffer->Copy(PresentedImage());
    ants.DrawToImage(*m_cursorBuffer, phase, 0xffffffff, 0xff000000, x, y);
    window->Blit(*m_cursorBuffer, 0, 0, 0, 0, m_cursorBuffer->width, m_cursorBuffer->height);
}

} // namespace kiln
