#pragma once
#include <cstdint>
#include <string>

#include "engine/TLayerBlendMode.h"

namespace kiln {

// The user-visible properties of a layer, copied whole by the undo store and
// by layer copies. A plain value.
struct TMangaLayerProp {
    TLayerBlendMode mode = TLayerBlendMode::Normal;
    bool visible = true;
    uint8_t alpha = 255;
    // Ink of 8-bit and 1-bit layers, whose pixels are coverage of it.
    uint32_t color = 0xff000000;
    // Left out of composites unless drafts are asked for.
    bool draft = false;
    bool locked = false;
    // Clipped to the layer below.
    bool clipping = false;
    // Masks its group instead of painting.
    bool masking = false;
    // 0: removes where it has coverage; 1: where it has none.
    int32_t maskingType = 0;
    bool protectAlpha = false;
    // Canvas position of the layer's pixel (0, 0).
    int32_t ofsx = 0;
    int32_t ofsy = 0;
    // Offset of a drag in progress; never stored in files.
    double moveX = 0.0;
    double moveY = 0.0;
    // 0 none, 1 a 45-degree screen of halftoneLine lines per inch.
    uint8_t halftoneType = 0;
    int32_t halftoneLine = 60;
    // Vector layers: 0 each object's own setting, 1 always, 2 never.
    uint8_t aa = 0;
    std::string name;
};

} // namespace kiln
