#pragma once
#include <cstdint>

#include "platform/TProgressInfo.h"

namespace kiln {

class TEditContext;

// The gradation tool's command: the gradient from (x0, y0) to (x1, y1)
// (page pixels) of the tool state's shape, repeat and colours, painted
// into the active raster layer, or into the active selection's tiles of
// it: one undo step "Gradation". It is painted into the layer's pre-edit
// snapshot and copied into the layer only when done, so a stop through
// progress, and a vector layer, change and record nothing. A long command
// (busy flag and progress bracket); refused when the points coincide,
// while the engine is busy and on a hidden or locked layer.
void EditGradation(TEditContext& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1, ProgressCallback progress);

} // namespace kiln
