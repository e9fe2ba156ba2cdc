#pragma once
#include "util/CVector2.h"

namespace kiln {

// Offsets and mitred joins shared by the stroked-polyline and frame outlines.
// A normal is the unit direction of an edge turned by a fixed angle whose
// cosine and sine are worked out at run time, so that a turn by pi/2 keeps
// the tiny residue of cos(pi/2) the outlines have always had.

struct OutlineEdge {
    CVector2<double> dir; // unit direction, (0, 0) for a zero-length edge
    CVector2<double> normal; // dir turned by the outline's angle
};

// The edge from a to b under a turn of (cosA, sinA).
OutlineEdge MakeOutlineEdge(const CVector2<double>& a, const CVector2<double>& b, double cosA, double sinA);

// The corner at p of the outline offset by h along the normals: where the
// edge prev..p moved by h * in.normal meets the edge p..next moved by
// h * out.normal, with no mitre limit. Parallel edges (the line goes straight
// on or reverses) have no single meeting point, and p + h * in.normal takes
// its place.
CVector2<double> MitreJoin(const CVector2<double>& prev, const CVector2<double>& p, const CVector2<double>& next,
    const OutlineEdge& in, const OutlineEdge& out, double h);

} // namespace kiln
