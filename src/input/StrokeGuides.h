#pragma once
#include <vector>

#include "engine/CMangaAlign.h"
#include "input/IGuide3DSource.h"
#include "util/CVector2.h"

namespace kiln {

// The geometry of the stroke guides, in document coordinates. `anchor` is
// the document point of the press that started the stroke.

// Turns angle by pi when (cos, sin) of it points the same way as (vx, vy).
void FlipAngleToward(double vx, double vy, double& angle);

// On the guide line through the anchor at the sample's distance from it,
// on the sample's side.
CVector2<double> GuideParallelPoint(const CMangaAlign& guide, CVector2<double> anchor, CVector2<double> p);
CVector2<double> GuideXYPoint(const CMangaAlign& guide, CVector2<double> anchor, CVector2<double> p);
// Unchanged while no 3D line is chosen.
CVector2<double> Guide3DPoint(const CMangaAlign& guide, CVector2<double> anchor, CVector2<double> p);
// On the ray from the centre through the anchor, at the sample's distance
// from the centre.
CVector2<double> GuideRadialPoint(const CMangaAlign& guide, CVector2<double> anchor, CVector2<double> p);
// On the guide circle at the sample's angle.
CVector2<double> GuideCirclePoint(const CMangaAlign& guide, CVector2<double> p);
// The nearest of the curve's points (already in document coordinates), the
// first of equals; unchanged for an empty curve.
CVector2<double> GuideCurvePoint(const std::vector<CVector2<double>>& curve, CVector2<double> p);

// The stroke's unit direction from its first to its last point; (0, 0)
// when they coincide.
CVector2<double> StrokeDirection(CVector2<double> first, CVector2<double> last);

// Sets across (mode 1) or axis (mode 2) from the direction.
void ChooseParallelDirection(CMangaAlign& guide, CVector2<double> dir);
void ChooseAxisDirection(CMangaAlign& guide, CVector2<double> dir);
// Mode 3: picks the object whose box holds the view centre (the last such)
// or else the one whose box centre is nearest it, then the vanishing point
// or direction that best matches dir seen from the stroke's last point;
// copies the chosen line into the guide. The choice stays unset when
// nothing fits.
void Choose3DDirection(CMangaAlign& guide, CVector2<double> dir, CVector2<double> strokeEnd,
    CVector2<double> viewCenter, const std::vector<TGuide3DObject>& objects);

} // namespace kiln
