// The free-transform box under the pointer: which handle or side of the box
// the pointer is on, and the move, rotation and scale drags a press there
// starts.
#include "input/CMangaEvent.h"

#include <cmath>
#include <numbers>

#include "geometry/CShape.h"
#include "platform/KeyState.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"
#include "view/TViewPreviewState.h"

namespace kiln {

namespace {

// The radius is in window pixels, because distances are measured after the handle is converted to
// the screen. The grab area therefore stays the same size on screen at every zoom.
constexpr double kHitRadius = 7.0;

// The pointer's document point relative to the box centre, in the box's own
// axes (unturned by its angle).
CVector2<double> BoxFramePoint(const CMangaView& view, int32_t x, int32_t y)
{
    const DPoint p = view.ScreenToDoc(x, y);
    const DPoint c = view.GetTransformCentre();
    const double a = view.GetTransformAngle();
    const double dx = p.x - c.x, dy = p.y - c.y;
    const double cs = std::cos(a), sn = std::sin(a);
    // This turns the offset back by the box angle. With the angle at 90 degrees, an offset of (0,
    // 10) becomes (10, 0), a point on the box's own x axis.
    return { dx * cs + dy * sn, -dx * sn + dy * cs };
}

} // namespace

// The first pair is in window pixels, the second in document space. The distance is written even
// when the answer is false, and a point exactly 7 pixels away is already a miss.
bool CToolContext::IsNearScreenPoint(double sx, double sy, double cx, double cy, double& distance) const
{
    const DPoint p = view->DocToScreen(cx, cy);
    distance = std::hypot(sx - p.x, sy - p.y);
    return distance < kHitRadius;
}

// Returns and stores the part: 0 a handle, 1 inside the box, 2 outside it, -1 without a view. The
// drag flags in the hit are left alone, so hovering cannot start or stop a drag.
int32_t CMangaEvent::HitTestTransformHandles(int32_t x, int32_t y, TTransformHit& hit) const
{
    hit.part = -1;
    hit.handle = -1;
    if (!view)
        return -1;
    const TViewPreviewState& p = view->Preview();
    const NRECT& r = p.sourceRect;
    const DPoint c = view->GetTransformCentre();
    CShape box;
    box.SetHandleRect(c.x, c.y, r.width * p.transformScaleX, r.height * p.transformScaleY, p.transformAngle);
    double best = kHitRadius;
    for (size_t i = 0; i < box.points.size(); ++i) {
        double distance = 0;
        // Strictly nearer only: on a tie the lower handle stays.
        if (IsNearScreenPoint(x, y, box.points[i].x, box.points[i].y, distance) && distance < best) {
            best = distance;
            hit.handle = static_cast<int32_t>(i);
        }
    }
    if (hit.handle >= 0) {
        hit.part = 0;
        hit.x = x;
        hit.y = y;
        return hit.part;
    }
    const CVector2<double> v = BoxFramePoint(*view, x, y);
    // The offset becomes a fraction of the scaled half size, so the sides lie at -1 and 1. With a
    // width of 200, a scale of 1.5 and an offset of 120, u is 120 / 100 / 1.5 = 0.8, which is
    // inside.
    const double u = v.x / (r.width * 0.5) / p.transformScaleX;
    const double t = v.y / (r.height * 0.5) / p.transformScaleY;
    hit.part = std::fabs(u) <= 1 && std::fabs(t) <= 1 ? 1 : 2;
    return hit.part;
}

// The hit test is run afresh at the press point, and its part picks one drag flag. That flag holds
// until the release resets the hit.
void CMangaEvent::PressTransformBox(int32_t x, int32_t y)
{
    switch (HitTestTransformHandles(x, y, transformHit)) {
    case 0:
        transformHit.dragHandle = true;
        break;
    case 1:
        transformHit.dragMove = true;
        break;
    case 2:
        transformHit.dragRotate = true;
        break;
    default:
        break;
    }
}

bool CMangaEvent::DragTransformBox(int32_t x, int32_t y, int32_t previousX, int32_t previousY)
{
    TViewPreviewState& p = view->Preview();
    const TTransformHit& hit = transformHit;
    if (hit.dragMove) {
        const CVector2<double> d = ScreenDeltaToDoc(previousX, previousY, view->ScreenToDoc(x, y));
        p.transformX += d.x;
        p.transformY += d.y;
        return true;
    }
    if (hit.dragRotate) {
        const DPoint c = view->GetTransformCentre();
        const DPoint s = view->DocToScreen(c.x, c.y);
        // Crossing the negative x axis makes the difference jump: from 179 to -179 degrees it is
        // -358, the same turn as +2. Adding it to the angle is harmless, and fmod keeps the sum
        // within one full turn.
        double change = std::atan2(y - s.y, x - s.x) - std::atan2(previousY - s.y, previousX - s.x);
        if (change == 0)
            return false;
        if (view->Info().IsMirrored())
            change = -change;
        view->SetTransformAngle(std::fmod(p.transformAngle + change, 2 * std::numbers::pi));
        return true;
    }
    const NRECT& r = p.sourceRect;
    if (hit.dragHandle && hit.handle >= 0 && r.width > 0 && r.height > 0) {
        const CVector2<double> v = BoxFramePoint(*view, x, y);
        // The scale comes from the pointer's distance to the centre, not from its last step: 150
        // units out on a width of 200 gives 1.5. The absolute value keeps it from going negative
        // when the pointer crosses the centre.
        const double sx = std::fabs(v.x / (r.width * 0.5)), sy = std::fabs(v.y / (r.height * 0.5));
        if (hit.handle % 2 == 0)
            p.transformScaleX = p.transformScaleY = (sx + sy) / 2;
        else if (hit.handle == 3 || hit.handle == 7)
            p.transformScaleX = sx;
        else
            p.transformScaleY = sy;
        return true;
    }
    return false;
}

bool CMangaEvent::FollowTransformBox(int32_t x, int32_t y, int32_t previousX, int32_t previousY)
{
    if (!TransformPreviewOn() || IsKeyDown(VK_SPACE))
        return false;
    const TTransformHit& hit = transformHit;
    // Once a drag runs, the pressed handle is kept. A new test could switch to another handle as
    // the pointer passes it.
    if (!hit.dragHandle && !hit.dragMove && !hit.dragRotate)
        HitTestTransformHandles(x, y, transformHit);
    if (buttonHeld && DragTransformBox(x, y, previousX, previousY))
        view->Redraw(window, true, false, false);
    ShowMoveText();
    return true;
}

} // namespace kiln
