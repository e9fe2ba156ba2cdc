// Rubber bands: outlines that follow the pointer while a shape, selection,
// line or polygon is dragged out. Each band first puts the last frame back
// on the window, which wipes the previous band, then draws itself over it;
// nothing reaches the document or the view's buffers.
#include "input/CMangaEvent.h"

#include <cmath>
#include <cstdlib>

#include "engine/SquareConstrainDelta.h"
#include "geometry/CShape.h"
#include "image/CImage32.h"
#include "input/RubberBandGeometry.h"
#include "toolstate/CMangaControl.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CViewWindow.h"

namespace kiln {

using Point = CVector2<double>;

// The shadow line sits one pixel to the side across the line's longer run: below a mostly level
// line, to the right of a mostly upright one. From (0,50) to (200,50) the run is 200 against 0, so
// the shadow lies at y 51. A shift along the line instead would leave the shadow mostly hidden
// under it. An exact diagonal takes the shift to the right.
void DrawShadowedLine(
    CImage32& image, double x0, double y0, double x1, double y1, uint32_t colour, uint32_t shadow, uint8_t alpha)
{
    image.DrawLine(x0, y0, x1, y1, colour, alpha);
    if (std::fabs(x0 - x1) > std::fabs(y0 - y1))
        image.DrawLine(x0, y0 + 1, x1, y1 + 1, shadow, alpha);
    else
        image.DrawLine(x0 + 1, y0, x1 + 1, y1, shadow, alpha);
}

// The extents keep their sign, so a drag to the left or up gives a negative dx or dy measured from
// the origin. With centre set, the press point is the middle: a drag from (100,100) to (130,120)
// gives the origin (70,80) and a size of 60 by 40. The square constraint has to come first, so
// that the shift and the doubling both use the constrained delta.
TBandBox BandBox(Point s, Point e, bool square, bool centre)
{
    double dx = e.x - s.x;
    double dy = e.y - s.y;
    if (square)
        SquareConstrainDelta(dx, dy);
    if (centre) {
        s.x -= dx;
        s.y -= dy;
        dx *= 2.0;
        dy *= 2.0;
    }
    return { s, dx, dy };
}

void CToolContext::BoxDragModes(bool& square, bool& centre) const
{
    const TDragBoxShape shape = CurrentTool().BoxShape(*this);
    square = shape.square;
    centre = shape.centre;
}

void CToolContext::DrawStraightLineBand()
{
    if (!view)
        return;
    // Comes before the test below, so the old band is wiped even when no new one is drawn.
    view->BlitToWindow(window);
    if (Guide().placing || !window)
        return;
    // DocToScreen gives a point within the presented frame; presentX and presentY then move it to
    // where that frame lies in the window.
    const Point a = view->DocToScreen(lastStrokeEnd.x, lastStrokeEnd.y);
    const Point b = view->DocToScreen(cursorDoc.x, cursorDoc.y);
    window->RubberLine(TruncCoord(a.x + view->presentX), TruncCoord(a.y + view->presentY),
        TruncCoord(b.x + view->presentX), TruncCoord(b.y + view->presentY));
}

void CToolContext::DrawBoxBand(bool snapped)
{
    if (!view || !toolMode || !ShapeToolUsable())
        return;
    view->BlitToWindow(window);
    Point s, e;
    if (!snapped) {
        s = view->DocToScreen(pressDoc.x, pressDoc.y);
        e = view->DocToScreen(cursorDoc.x, cursorDoc.y);
    } else {
        // Snapped points are cut to whole document coordinates before the conversion, so the
        // band's corners land on document pixels and not on window pixels.
        s = view->DocToScreen(TruncCoord(pressSnapDoc.x), TruncCoord(pressSnapDoc.y));
        e = view->DocToScreen(TruncCoord(cursorSnapDoc.x), TruncCoord(cursorSnapDoc.y));
    }
    if (SelectionMoving() || !window)
        return;
    bool square = false, centre = false;
    BoxDragModes(square, centre);
    const TBandBox box = BandBox(s, e, square, centre);
    const double ox = view->presentX, oy = view->presentY;
    if (const TDragBoxShape corners = CurrentTool().BoxShape(*this); corners.round) {
        const double rate = corners.roundRate;
        CShape shape;
        // The shape takes its middle and a positive size. Half the signed extent reaches the
        // middle whichever way the drag went: origin 100 with dx -40 gives middle 80 and width 40.
        shape.SetRoundRect(box.origin.x + ox + box.dx / 2.0, box.origin.y + oy + box.dy / 2.0, std::fabs(box.dx),
            std::fabs(box.dy), 0.0, rate);
        window->RubberPolyline(shape.points);
        return;
    }
    // Unlike the rounded case, width and height are passed with their sign.
    window->RubberRect(
        TruncCoord(box.origin.x + ox), TruncCoord(box.origin.y + oy), TruncCoord(box.dx), TruncCoord(box.dy));
}

// Works from the snapped points alone, and hands over two opposite corners where the box band
// gives an origin and a size.
void CToolContext::DrawEllipseBand()
{
    if (!view || !toolMode || !ShapeToolUsable())
        return;
    view->BlitToWindow(window);
    if (SelectionMoving() || !window)
        return;
    const Point s = view->DocToScreen(TruncCoord(pressSnapDoc.x), TruncCoord(pressSnapDoc.y));
    const Point e = view->DocToScreen(TruncCoord(cursorSnapDoc.x), TruncCoord(cursorSnapDoc.y));
    bool square = false, centre = false;
    BoxDragModes(square, centre);
    const TBandBox box = BandBox(s, e, square, centre);
    const double x0 = box.origin.x + view->presentX, y0 = box.origin.y + view->presentY;
    window->RubberEllipse(TruncCoord(x0), TruncCoord(y0), TruncCoord(x0 + box.dx), TruncCoord(y0 + box.dy));
}

void CToolContext::DrawClickShapeBand()
{
    if (!view)
        return;
    view->BlitToWindow(window);
    // The empty test guards the front() call below; the blit above has already wiped the old band.
    if (SelectionMoving() || !window || clickPoints.empty())
        return;
    const double ox = view->presentX, oy = view->presentY;
    Point last = view->DocToScreen(clickPoints.front().x, clickPoints.front().y);
    for (size_t i = 1; i < clickPoints.size(); ++i) {
        const Point p = view->DocToScreen(clickPoints[i].x, clickPoints[i].y);
        window->RubberLine(
            TruncCoord(last.x + ox), TruncCoord(last.y + oy), TruncCoord(p.x + ox), TruncCoord(p.y + oy));
        last = p;
    }
    // The open segment from the last click to the pointer. With a single click the loop does
    // nothing and this is the whole band. The snapped cursor is already in screen coordinates, so
    // it needs only the offset.
    window->RubberLine(TruncCoord(last.x + ox), TruncCoord(last.y + oy), TruncCoord(cursorSnapScreen.x + ox),
        TruncCoord(cursorSnapScreen.y + oy));
}

void CToolContext::DrawLineBand()
{
    if (!view)
        return;
    view->BlitToWindow(window);
    if (!window)
        return;
    const double ox = view->presentX, oy = view->presentY;
    window->RubberLine(TruncCoord(pressSnapScreen.x + ox), TruncCoord(pressSnapScreen.y + oy),
        TruncCoord(cursorSnapScreen.x + ox), TruncCoord(cursorSnapScreen.y + oy));
}

void CMangaEvent::DrawBasePointCross()
{
    if (!view)
        return;
    // The last frame, with the cross over it, goes to the window whole.
    view->PresentFrame(nullptr, true);
    CImage32& image = view->PresentedImage();
    // The cross is drawn in the image's own coordinates, so presentX and presentY are left out
    // here and applied once, by the blit.
    DrawShadowedLine(image, 0, lastScreen.y, image.width, lastScreen.y, 0xFFFF0000u, 0xFFFFFFFFu, 128);
    DrawShadowedLine(image, lastScreen.x, 0, lastScreen.x, image.height, 0xFFFF0000u, 0xFFFFFFFFu, 128);
    if (window)
        window->Blit(image, view->presentX, view->presentY, 0, 0, image.width, image.height);
}

} // namespace kiln
