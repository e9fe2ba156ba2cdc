#pragma once
#include <cstdint>

#include "platform/TProgressInfo.h"

namespace kiln {

class TEditContext;

// The pixels of the raster layer at layerIndex become the selection
// ("Select Pixels", shape code 2): a 32-bit layer's alpha, an 8-bit
// layer's value, 255 for a set bit of a 1-bit layer, each at the layer's
// offset. Replacing takes them as they are; adding keeps the larger of the
// mask and the layer. Hidden and locked layers convert too; an index off
// the list or a vector layer changes nothing and records nothing. The
// progress is not reported (the conversion is one pass).
void EditSelectPixels(TEditContext& context, int32_t layerIndex, bool add, ProgressCallback progress);

} // namespace kiln
