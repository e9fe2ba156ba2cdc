#pragma once
#include <vector>

#include "geometry/CStrokePoint.h"
#include "util/CVector2.h"

namespace kiln {

// Evening out and thinning of captured strokes before they become vector
// objects, and of traced fill outlines. Every operation edits its list in
// place.

// One pass of a three-point average over x, y and pressure, always from the
// unsmoothed neighbours; the ends stay. Kind 0 (0.15, 0.7, 0.15), 1 (0.25,
// 0.5, 0.25), 2 (0.3, 0.4, 0.3); another kind counts as 0. Strokes of fewer
// than 4 points stay as they are.
void SmoothStrokePoints(std::vector<CStrokePoint>& stroke, int kind);

// How sharply a -> b -> c turns at b, 0..pi.
double StrokeTurnAngle(const CStrokePoint& a, const CStrokePoint& b, const CStrokePoint& c);

// Drops inner points whose turns, summed since the last kept point, stay
// below angleDegrees; never leaves fewer than 7 points and leaves strokes of
// 7 or fewer alone. Answers how many points went.
int ReduceStrokePoints(std::vector<CStrokePoint>& stroke, double angleDegrees);

// The same thinning for a traced outline, with no minimum size. The outline
// is treated as open: its first and last points stay. `flag` changes
// nothing; callers pass false.
void ReduceContourPoints(std::vector<CVector2<double>>& contour, double angleDegrees, bool flag);

} // namespace kiln
