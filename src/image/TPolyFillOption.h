#pragma once
#include <cstdint>

#include "util/NRECT.h"

namespace kiln {

class CFiller;

// How a polygon fill draws, and what it reports back: `bounds` grows to
// cover the pixels the fill touched (the caller clears it first when it
// wants this fill's area alone). The vector-object renderer sets antialias
// and supersample together from the object's anti-alias property.
struct TPolyFillOption {
    // Span ends get fractional coverage.
    uint8_t antialias = 0;
    // Four sub-rows per pixel row, composited once per row.
    uint8_t supersample = 0;
    // Rows with an odd y are left alone.
    uint8_t skipOddRows = 0;
    // Colours from a placed fill style instead of the plain colour.
    const CFiller* filler = nullptr;
    NRECT bounds;
};

} // namespace kiln
