#pragma once
#include <cstdint>

namespace kiln {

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

} // namespace kiln
