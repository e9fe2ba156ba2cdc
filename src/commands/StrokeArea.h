#pragma once
#include <cstdint>

#include "engine/CStrokeTransaction.h"

namespace kiln {

class CBrushStroke;
class CMangaBrush;
class CMangaLayer;

// Points the brush at a stroke transaction's plane and scratch images;
// false (targets cleared) when the transaction has no raster plane.
bool AimBrush(CMangaBrush& brush, CBrushStroke& stroke, const TStrokePlane& plane);

// How a live stroke of the brush kind on layer opens its transactions:
// tile by tile when the kind's dabs leave the base and the layer to the
// composition, which tells the transaction where it reads; whole
// otherwise (and for the quick mask, whose snapshot is always whole).
CStrokeTransaction::TSettle StrokeSettle(uint8_t kind, const CMangaLayer* layer);

} // namespace kiln
