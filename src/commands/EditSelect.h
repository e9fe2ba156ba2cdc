#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"
#include "util/NRECT.h"

namespace kiln {

class TEditContext;

// The commands that change the active selection as a whole, each with its
// own undo step ("Select (Clear)", "Select (All)", ...). Each refuses while
// the engine is busy; the undo step keeps the whole mask and the shape
// code it had before. Extend, shrink, blur and to-rectangle hold the busy
// flag while they run; their callers bracket the progress and pass its
// callback (which may be null).
void EditSelectClear(TEditContext& context);
void EditSelectAll(TEditContext& context);
void EditSelectInverse(TEditContext& context);
// Widens (extend) or shrinks the selection by n pixels with a square
// window; outside the canvas counts as unselected.
void EditSelectExtend(TEditContext& context, int32_t n, ProgressCallback progress);
void EditSelectShrink(TEditContext& context, int32_t n, ProgressCallback progress);
// A Gaussian blur of the mask with the radius in pixels.
void EditSelectGauss(TEditContext& context, int32_t radius, ProgressCallback progress);
// The exact bounding rectangle of the selected pixels, all fully selected.
void EditSelectToRect(TEditContext& context, ProgressCallback progress);

// The exact bounding rectangle of the mask's non-zero pixels; null when it
// has none, also when tiles exist that hold only zeros.
NRECT ExactUsedRect(const CImageTile8& mask);

} // namespace kiln
