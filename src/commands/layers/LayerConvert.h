#pragma once
#include <cstdint>

#include "engine/TChange.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class TEditContext;

// The layer panel's conversions of the active layer, by their captions.
enum class TLayerConversion : uint8_t {
    To1bpp, // "Layer (to 1bpp)"
    To8bpp, // "Layer (to 8bpp)"
    // "Layer (to 8bpp)" from a 1-bit layer whose colour's darkness goes
    // into the grey levels (and the colour to black).
    To8bppBaked,
    To32bpp, // "Layer (to 32bpp)"
    Halftone, // "Layer (fix)": the screen's dots become the pixels
    Opaque, // "Layer (Opaque)": over opaque white
    LineArt, // "Layer (Line)": lineColour, alpha from darkness
};

// The whole active layer recorded, then converted as the engine's
// conversion does (nothing for the wrong kind: the record stays as one
// step). Runs on a hidden or locked layer as on any other (the menu keeps
// a locked layer's items off); refused, the empty change, while the page is
// busy or without layers. progress reports and may stop the conversion; the
// caller brackets it. The change: the layer at its index replaced by the
// converted one, the window laid out again. A record memory refuses leaves
// the layer unconverted and nothing recorded (the empty change); a
// conversion refused part of the way keeps its record as the step that
// gives the layer back.
TChange LayerConvert(
    TEditContext& context, TLayerConversion conversion, uint32_t lineColour, ProgressCallback progress);

} // namespace kiln
