// Snap guides under the pointer: a move while a guide is being placed
// shapes it (the parallel direction, the radial and circle centres, the
// curve built with Ctrl) or picks the 3D object whose lines guide, and the curve ruler's drags move all its points,
// one point, or turn and scale it.
#include "input/CMangaEvent.h"

#include <cmath>
#include <numbers>

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaVector.h"
#include "geometry/PointList.h"
#include "platform/KeyState.h"
#include "util/SafeTrunc.h"
#include "view/CMangaView.h"
#include "view/CViewWindow.h"

namespace kiln {

namespace {

using Point = CVector2<double>;
constexpr double kPi = std::numbers::pi;

} // namespace

// Runs on each move and needs no button. True tells MouseMove that the guide took the move, so no
// stroke sample or view drag follows; false passes the move on to DragCurveGuide.
bool CMangaEvent::PlaceGuide()
{
    CMangaAlign& guide = Guide();
    if (!guide.placing || !(IsKeyboardIdle() || IsCtrlOnly()))
        return false;
    switch (guide.snapMode) {
    case kSnapParallel: {
        // A line has no forward end, so opposite directions fold onto one angle above -90 and up
        // to 90 degrees. 135 becomes -45 and -135 becomes 45; 90 goes to -90 and the second test
        // brings it back, so both verticals end as 90.
        double a = std::atan2(cursorDoc.y - guide.parallelMarkY, cursorDoc.x - guide.parallelMarkX);
        if (a >= kPi / 2)
            a -= kPi;
        if (a <= -kPi / 2)
            a += kPi;
        guide.parallelAngle = a;
        view->Redraw(window, true, false, false);
        if (window) {
            const DPoint from = view->DocToScreen(guide.parallelMarkX, guide.parallelMarkY);
            const DPoint to = view->DocToScreen(cursorDoc.x, cursorDoc.y);
            // Drawn after the redraw so that it lies on top of the new frame.
            window->RubberLine(TruncCoord(from.x), TruncCoord(from.y), TruncCoord(to.x), TruncCoord(to.y));
        }
        return true;
    }
    case kSnapRadial:
    case kSnapCircles:
        // The centre follows the pointer in whole document pixels until a click ends placing.
        guide.centerX = TruncCoord(cursorDoc.x);
        guide.centerY = TruncCoord(cursorDoc.y);
        view->Redraw(window, true, false, false);
        return true;
    case kSnapCurve:
        // The size check is off, so even a tiny ellipse follows the pointer.
        if (guide.ellipseDrag && IsKeyDown(VK_CONTROL))
            MakeEllipseGuide(false);
        view->Redraw(window, true, false, false);
        return true;
    case kSnap3D:
        return PickSceneObject();
    default:
        return false;
    }
}

// Selects the 3D object under the pointer so that its lines guide. It returns true only when the
// selection changed; otherwise the move goes on to its other uses.
bool CMangaEvent::PickSceneObject()
{
    CMangaEngine* document = Engine();
    if (!document)
        return false;
    const int32_t x = TruncCoord(cursorDoc.x), y = TruncCoord(cursorDoc.y);
    // Scenes drawn later lie on top: the last hit wins.
    CObjects3DList* hitList = nullptr;
    int32_t hit = -1;
    for (int32_t l = 0; l < document->GetLayerCount(); ++l) {
        CMangaLayer* layer = document->GetLayer(l);
        if (!layer || !layer->IsVector())
            continue;
        for (int32_t i = 0; i < layer->vectors.objects.GetCount(); ++i) {
            CMangaVector& object = *layer->vectors.objects.Get(i);
            const NRECT& r = object.rect;
            // The far edges are outside: a rect at x 50 with width 100 takes 50 to 149.
            if (object.prop.kind != TMangaVectorKind::Scene3D || !object.objects3D || x < r.x || y < r.y
                || x >= r.x + r.width || y >= r.y + r.height)
                continue;
            // The scene is tested in its own coordinates: with the rect at x 200, a pointer at 230
            // is passed as 30.
            const int32_t found = object.scene.HitTest(NRECT(0, 0, r.width, r.height), x - r.x, y - r.y);
            if (found >= 0) {
                hitList = object.objects3D.get();
                hit = found;
            }
        }
    }
    // Stopping on the object already current spares a relayout on every move across it.
    if (!hitList || hit == hitList->GetCurrentIndex())
        return false;
    hitList->SelectOnly(hit);
    // The scene draws again with the new object's guide lines.
    view->UpdateLayout(true, false, -1);
    view->Redraw(window, true, false, false);
    return true;
}

// The flags are tried in order: whole curve, one point, then turn and scale. The first two add
// this move's delta to the points, while the last rebuilds them from basePoints.
bool CMangaEvent::DragCurveGuide(int32_t x, int32_t y, int32_t previousX, int32_t previousY)
{
    CMangaAlign& guide = Guide();
    if (guide.placing || guide.snapMode != kSnapCurve)
        return false;
    // MouseMove has already updated cursorDoc, so the previous screen position is what gives the
    // distance of this one move.
    const Point delta = ScreenDeltaToDoc(previousX, previousY, cursorDoc);
    if (guide.curveDrag) {
        for (Point& p : guide.curvePoints) {
            p.x += delta.x;
            p.y += delta.y;
        }
    } else if (guide.pointDrag && guide.pointDragIndex >= 0
        && size_t(guide.pointDragIndex) < guide.curvePoints.size()) {
        Point& p = guide.curvePoints[size_t(guide.pointDragIndex)];
        p.x += delta.x;
        p.y += delta.y;
    } else if (guide.rotateDrag) {
        Point c = guide.fixedRotationCenter;
        // The centroid comes from the copy taken at the press, not from the moving points, so the
        // centre stays put during the drag.
        if (!guide.fixedCenter)
            VertexCentroid(guide.basePoints, c.x, c.y);
        const Point s = RulerScreenPoint(c.x, c.y);
        // Adds the angle the pointer swept around the centre. Crossing from 179 to -179 degrees
        // adds -358 instead of 2, which gives the same sine and cosine.
        curveTurn += std::atan2(y - s.y, x - s.x) - std::atan2(previousY - s.y, previousX - s.x);
        const double pressLength = std::hypot(c.x - pressDoc.x, c.y - pressDoc.y);
        // Scale is measured against the press: pressed 50 from the centre and now 75 away gives
        // 1.5. A press exactly on the centre would divide by zero, so it keeps 1.
        double k = pressLength == 0 ? 1.0 : std::hypot(c.x - cursorDoc.x, c.y - cursorDoc.y) / pressLength;
        if (IsKeyDown(VK_CONTROL) || guide.fixedLength)
            k = 1.0;
        const double cs = std::cos(curveTurn), sn = std::sin(curveTurn);
        guide.curvePoints.resize(guide.basePoints.size());
        for (size_t i = 0; i < guide.basePoints.size(); ++i) {
            const double dx = guide.basePoints[i].x - c.x, dy = guide.basePoints[i].y - c.y;
            // Turn and scale about c: an offset of (10, 0) with a 90 degree turn and k = 2 becomes
            // (0, 20).
            guide.curvePoints[i] = { c.x + k * (dx * cs - dy * sn), c.y + k * (dx * sn + dy * cs) };
        }
    } else {
        return false;
    }
    view->Redraw(window, true, false, false);
    return true;
}

} // namespace kiln
