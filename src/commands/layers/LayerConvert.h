#pragma once
#include <cstdint>

#include "engine/TChange.h"
#include "engine/TLayerConversion.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class TEditContext;

// The active layer converted as the engine's conversion does, and recorded
// as one step. Runs on a hidden or locked layer as on any other (the menu
// keeps a locked layer's items off); refused, the empty change, while the
// page is busy or without layers, and for a layer the conversion does not
// apply to (the wrong kind). progress reports and may stop the conversion;
// the caller brackets it. The change: the layer at its index replaced by
// the converted one, the window laid out again. Whole or not at all: the
// new pixels are built beside the layer, which is changed only once they
// are whole, so a conversion stopped, or refused memory for its record or
// any pixel buffer, leaves the layer and the history as they were and
// gives the empty change. Caches refused after the exchange leave the
// conversion standing. The peak is the old layer beside the new one.
TChange LayerConvert(
    TEditContext& context, TLayerConversion conversion, uint32_t lineColour, ProgressCallback progress);

} // namespace kiln
