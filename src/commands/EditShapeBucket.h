#pragma once
#include <cstdint>

#include "platform/TProgressInfo.h"

namespace kiln {

class TEditContext;

// The bucket tool's command at document pixel (x, y). On a raster layer
// the region around the pixel, found in the rendered page or in the
// layer's own pixels by the tool state's bucket settings and widened by
// extend pixels, is painted in the colour at full alpha: one undo step
// "Fill (Bucket)". On a vector layer the region of exactly the clicked
// rendered colour becomes a new polygon object of the colour: "Add
// (Bucket)".
//
// A long command: it holds the busy flag and the progress bracket, and
// the region growing and widening can be stopped through progress, which
// leaves the layer and the undo list as they were. Refused silently on a
// pure black pixel while black is protected and Ctrl is up, while the
// engine is busy, on a hidden or locked layer and outside the selection.
void EditShapeBucket(
    TEditContext& context, int32_t x, int32_t y, uint32_t colour, int32_t extend, ProgressCallback progress);

} // namespace kiln
