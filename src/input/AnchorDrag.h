#pragma once
#include <cstdint>
#include <vector>

#include "util/CVector2.h"
#include "util/NRECT.h"

namespace kiln {

// The geometry of the object tool's drags, in document pixels.

// The drag's delta truncated toward zero, keeping only its larger component (dy on
// equal magnitudes), so a Shift drag runs along one axis.
CVector2<double> DominantDelta(const CVector2<double>& from, const CVector2<double>& to);

// The box a handle drag gives: saved is the box at the press (left, top,
// right, bottom), handle 0 top-left clockwise to 7 left, p the pointer;
// with shift the dragged sides move by delta (DominantDelta) instead.
// Sides are truncated toward zero. A
// side dragged past its opposite turns the box over, so the size stays
// positive.
NRECT HandleDragBox(
    const double saved[4], int32_t handle, const CVector2<double>& p, const CVector2<double>& delta, bool shift);

// A deform drag of point h of a stroke or line to q: an end pulls the
// curve along its chord like a rubber band about the other end; an inner
// point bends the curve with a sine falloff towards both ends, which stay.
// points receives the result (saved's size), unrounded, so the bend
// stays smooth; nothing for fewer than 2 points or h outside.
void DeformPoints(const std::vector<CVector2<double>>& saved, int32_t h, const CVector2<double>& q,
    std::vector<CVector2<double>>& points);

} // namespace kiln
