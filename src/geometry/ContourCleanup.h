#pragma once
#include "geometry/PointList.h"

namespace kiln {

// Clean-up of a contour traced along the pixel grid (a staircase of whole
// pixel corners, implicitly closed, neighbours wrapping) before it becomes a
// vector outline. The bucket tool runs RemoveRedundantContourPoints,
// MergeContourSteps, RemoveRedundantContourPoints and SmoothContourPoints(30)
// in that order. The editing passes work in place and take time linear in
// the number of points, however large the filled area.

// Which way the contour runs around point i (0 <= i < count), judged from
// its neighbours two steps away: 0 mostly horizontally, 1 mostly vertically
// (ties included), -1 for a contour of three points or fewer.
int ContourDominantAxis(const PointList& contour, int i);

// Drops points that lie on a horizontal or vertical run with both
// neighbours, or exactly halfway between them, until none is left; stops at
// three points, so a contour never collapses below a triangle. Contours of
// fewer than four points are left alone. Returns the number removed.
int RemoveRedundantContourPoints(PointList& contour);

// Merges each single-pixel step between two whole-pixel points into one
// point half a pixel across the contour's direction (a step along the
// direction just drops the second point). A merged point is never merged
// again. Returns the number of merges (points removed).
int MergeContourSteps(PointList& contour);

// Replaces every point that is not a corner by the mean of itself and its
// two neighbours. A point is a corner when the contour turns there by 88
// degrees or more, or by thresholdDegrees or more between its neighbours two
// steps away. Contours of three points or fewer are left alone.
void SmoothContourPoints(PointList& contour, double thresholdDegrees);

} // namespace kiln
