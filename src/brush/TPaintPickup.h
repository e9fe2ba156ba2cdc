#pragma once
#include <cstdint>

namespace kiln {

// The watercolour brush's paint load. A stroke starts it from the colour
// under the brush, each dab mixes in the colour around the dab and is
// replenished toward the brush's own colour, and the dab is painted with the
// load's colour, so the colour drifts along the stroke. On 8-bit layers the
// load is one ink value held in `red`, and each sample's value travels in its
// red byte. Meaningful only after a start.
struct TPaintPickup {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    uint32_t brushColor = 0; // ARGB; at 8 bits its red byte holds the ink

    // weight 1 starts with the sampled colour (as far as it is opaque),
    // 0 with the brush colour.
    void Start(uint32_t sample, uint32_t brush, double weight);
    // Four ARGB samples around the dab; mix and replenish are fractions.
    void Mix(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, double mix, double replenish);
    // Always opaque: the dab's own opacity comes from the brush.
    uint32_t GetColor() const;

    void Start8(uint32_t sample, uint32_t brush, double weight);
    void Mix8(uint32_t c0, uint32_t c1, uint32_t c2, uint32_t c3, double mix, double replenish);
    uint8_t GetValue8() const;
};

} // namespace kiln
