/*
 * Shows a page's thumbnail with a frame around the part its window displays, and turns pointer
 * drags on it into scroll and zoom requests. Resize renders the page into images the document
 * holds; Paint copies the result and adds the frame without rendering the page again. Painting and
 * pointer mapping share GetThumbnailOrigin and the same preview-to-page ratios, so a change to one
 * must be matched in the other. MouseDown stores the state that later MouseMove calls work from,
 * and MouseUp ends the drag.
 */
#include "lists/CMangaNaviView.h"

#include "engine/CMangaEngine.h"
#include "image/CImage32.h"
#include "image/DrawDoubleLine.h"
#include "platform/KeyState.h"
#include "util/NRECT.h"
#include "util/SmallMath.h"
#include "view/CMangaView.h"
#include "view/CNaviTarget.h"
#include "view/CViewWindow.h"
#include "view/ViewImages.h"

#include <cmath>

namespace kiln {

namespace {

constexpr uint32_t kBackground = 0xff808080u;
constexpr uint32_t kOutline = 0xffff0000u;
constexpr uint32_t kOutlineInner = 0xffffffffu;

// Rounds toward zero, so -3.7 gives -3, not -4. The value must fit in an int32_t.
int32_t Trunc(double v)
{
    return static_cast<int32_t>(std::trunc(v));
}

void BlitWhole(CViewWindow* window, const CImage32& picture, int32_t x, int32_t y)
{
    if (window)
        window->Blit(picture, x, y, 0, 0, picture.width, picture.height);
}

} // namespace

// The 1 x 1 picture is there so that Paint and Picture() have an image to work on before the first
// Resize.
CMangaNaviView::CMangaNaviView(ViewImageBackend* images)
    : m_picture(NewScreenImage(images, 1, 1))
{
}

// Defined here because the header only forward-declares CImage32, and unique_ptr needs the
// complete type to delete it.
CMangaNaviView::~CMangaNaviView() = default;

CMangaEngine* CMangaNaviView::DocumentOf(CMangaView* view)
{
    // A non-null result also proves that view is non-null, which is why callers check the document
    // and then use view freely.
    return view ? view->Engine() : nullptr;
}

void CMangaNaviView::Resize(CMangaView* view, int32_t width, int32_t height, bool smooth)
{
    CMangaEngine* document = DocumentOf(view);
    if (document)
        height -= m_topMargin;
    m_picture->Resize(width, height);
    if (!document)
        return;
    NRECT fit;
    FitRectKeepAspect(m_picture->width, m_picture->height, document->width, document->height, fit);
    document->SetPreviewSize(fit.width, fit.height);
    // The order matters: the page is rendered into reducedImage first, because the next call
    // stretches that image into previewImage.
    view->RenderDocument(document->reducedImage, document->reducedScale);
    document->previewImage.StretchThumbnail(document->reducedImage, smooth);
    document->dirtyRect.Clear();
}

CVector2<int32_t> CMangaNaviView::GetThumbnailOrigin(CMangaView* view) const
{
    const CMangaEngine* document = DocumentOf(view);
    if (!document)
        return { 0, 0 };
    // Each size is halved as an integer before subtracting: a picture 201 wide with a preview 100
    // wide gives 100 - 50 = 50.
    return { m_picture->width / 2 - document->previewImage.width / 2,
        m_picture->height / 2 - document->previewImage.height / 2 };
}

CVector2<double> CMangaNaviView::NaviToDoc(CMangaView* view, int32_t x, int32_t y) const
{
    const CMangaEngine* document = DocumentOf(view);
    if (!document || document->width <= 0 || document->height <= 0)
        return { 0.0, 0.0 };
    const CVector2<int32_t> o = GetThumbnailOrigin(view);
    const double sx = static_cast<double>(document->previewImage.width) / document->width;
    const double sy = static_cast<double>(document->previewImage.height) / document->height;
    // Undoes the placement Paint uses. With a page 1000 wide, a preview 100 wide and an origin of
    // 10, x = 60 gives (60 - 10) / 0.1 = 500. The result is not clamped, so a point beside the
    // thumbnail lies outside the page.
    return { (x - o.x) / sx, (y - o.y) / sy };
}

void CMangaNaviView::Paint(CViewWindow* window, CMangaView* view)
{
    CMangaEngine* document = DocumentOf(view);
    if (document && document->busy)
        return; // the panel keeps what it showed
    CImage32& picture = *m_picture;
    picture.Fill(kBackground);
    if (!document) {
        // Resize takes off the top margin only when there is a document, so the picture of an
        // empty panel starts at 0 instead of below the margin.
        BlitWhole(window, picture, 0, 0);
        return;
    }
    const CVector2<int32_t> o = GetThumbnailOrigin(view);
    picture.CopyAt(o.x, o.y, document->previewImage);

    const double z = view->Info().Zoom();
    const double sx = static_cast<double>(document->previewImage.width) / std::max(document->width, 1);
    const double sy = static_cast<double>(document->previewImage.height) / std::max(document->height, 1);
    const double W = view->GetWidth();
    const double H = view->GetHeight();
    const DPoint c = view->ScreenToDoc(W * 0.5, H * 0.5);
    const double angle = view->Info().Rotation();
    if (angle != 0.0) {
        // The window's rectangle turned about its centre: a quadrilateral.
        const int32_t w = Trunc(W / z);
        const int32_t h = Trunc(H / z);
        // Corners are offsets from the view centre in page units, listed in order around the
        // rectangle so that joining each to the next, modulo 4, closes the outline.
        const int32_t corners[4][2] = { { -w / 2, -h / 2 }, { w / 2, -h / 2 }, { w / 2, h / 2 }, { -w / 2, h / 2 } };
        const double ca = std::cos(angle);
        const double sa = std::sin(angle);
        // Rotates in page units first and scales afterwards, since sx and sy can differ slightly
        // once the preview is rounded to whole pixels.
        const auto toPicture = [&](const int32_t* p) {
            const double x = p[0] * ca - p[1] * sa;
            const double y = p[0] * sa + p[1] * ca;
            return DPoint { (c.x + x) * sx + o.x, (c.y + y) * sy + o.y };
        };
        for (int i = 0; i < 4; ++i) {
            const DPoint a = toPicture(corners[i]);
            const DPoint b = toPicture(corners[(i + 1) % 4]);
            DrawDoubleLine(picture, a.x, a.y, b.x, b.y, kOutline, 255);
        }
    } else {
        // W / z is the window's width in page units. With W = 800, z = 2, c.x = 500 and sx = 0.1,
        // the frame starts at (500 - 200) * 0.1 = 30 and is 400 * 0.1 = 40 wide.
        const int32_t x = Trunc((c.x - W * 0.5 / z) * sx);
        const int32_t y = Trunc((c.y - H * 0.5 / z) * sy);
        const int32_t w = Trunc(W / z * sx);
        const int32_t h = Trunc(H / z * sy);
        picture.DrawRectOutline(o.x + x, o.y + y, w, h, kOutline, 255);
        picture.DrawRectOutline(o.x + x + 1, o.y + y + 1, w - 2, h - 2, kOutline, 255);
        picture.DrawRectOutline(o.x + x + 2, o.y + y + 2, w - 4, h - 4, kOutlineInner, 96);
    }
    BlitWhole(window, picture, 0, m_topMargin);
}

void CMangaNaviView::MouseDown(CViewWindow* window, CNaviTarget* target, int32_t x, int32_t y, int button)
{
    // Set before the view is checked, so IsDragging() answers true even for a press without a
    // view.
    m_dragging = true;
    CMangaView* view = target ? target->NaviView() : nullptr;
    if (!view)
        return;
    // The zoom drag keeps the point at the middle of what the window shows
    // now.
    const CImage32& buffer = view->PresentedImage();
    const DPoint centre = view->Info().ScreenToDocUnrotated(buffer.width / 2, buffer.height / 2);
    m_dragCentreX = Trunc(centre.x);
    m_dragCentreY = Trunc(centre.y);
    m_lastY = y;
    // Handles the press as a first move: the left button scrolls at once, while the right one
    // passes a zoom step of 0 because m_lastY already equals y.
    MouseMove(window, target, x, y, button);
}

void CMangaNaviView::MouseMove(CViewWindow* window, CNaviTarget* target, int32_t x, int32_t y, int button)
{
    CMangaView* view = target ? target->NaviView() : nullptr;
    if (!view || !m_dragging)
        return;
    switch (button) {
    case 0: {
        const CVector2<double> p = NaviToDoc(view, x, y - m_topMargin);
        // Space held asks for the quick redraw while scrolling.
        target->NaviScrollTo(std::trunc(p.x), std::trunc(p.y), !IsKeyDown(VK_SPACE));
        break;
    }
    case 1:
        // Passes the step since the last move, positive when the pointer goes up: from 120 to 115
        // gives 5. Without the update of m_lastY below, earlier steps would be counted again.
        target->NaviZoomAt(m_dragCentreX, m_dragCentreY, m_lastY - y);
        m_lastY = y;
        break;
    default:
        return;
    }
    view->UpdateScrollPosition();
    Paint(window, view);
}

void CMangaNaviView::MouseUp(CNaviTarget* target)
{
    m_dragging = false;
    if (target)
        target->NaviDragEnd();
}

} // namespace kiln
