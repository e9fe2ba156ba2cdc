#pragma once
#include "engine/CStrokeTransaction.h"

namespace kiln {

class CBrushStroke;
class CMangaBrush;

// Points the brush at a stroke transaction's plane and scratch images;
// false (targets cleared) when the transaction has no raster plane.
bool AimBrush(CMangaBrush& brush, CBrushStroke& stroke, const TStrokePlane& plane);

} // namespace kiln
