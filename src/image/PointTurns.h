#pragma once
#include "util/CVector2.h"

namespace kiln {

// Quarter turns, half turns and mirrors of one point together with the
// canvas, for objects that must follow the page when it is turned or
// flipped. W and H are the canvas size before the operation.

// Clockwise quarter turn.
inline void RotatePointRight90(CVector2<double>& p, double H)
{
    const double x = p.x;
    p.x = H - p.y;
    p.y = x;
}

// Counter-clockwise quarter turn.
inline void RotatePointLeft90(CVector2<double>& p, double W)
{
    const double x = p.x;
    p.x = p.y;
    p.y = W - x;
}

inline void RotatePoint180(CVector2<double>& p, double W, double H)
{
    p.x = W - p.x;
    p.y = H - p.y;
}

// Left to right.
inline void MirrorPointX(CVector2<double>& p, double W)
{
    p.x = W - p.x;
}

// Top to bottom.
inline void MirrorPointY(CVector2<double>& p, double H)
{
    p.y = H - p.y;
}

} // namespace kiln
