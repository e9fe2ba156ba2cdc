#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// The table drivers of the colour filters. Entry i of a 256-byte table is
// the new value of a channel whose value is i. Tiles of the scope's area
// are visited (two columns and rows beyond it too) and handled whole;
// progress is reported before each tile handled. The selection mask is a
// per-pixel opacity: without one every pixel of a present tile is mapped
// (transparent ones too), with an aligned mask (offsets 0) every pixel
// whose mask value is non-zero, with an offset mask only those that also
// have alpha; the mapped colour is mixed in by BlendRgbConst. Alpha never
// changes, and absent tiles stay absent.
void FilterLut32(const TFilterScope& scope, CImageTile32& image, const uint8_t* tableR, const uint8_t* tableG,
    const uint8_t* tableB);
// At 8 bits every tile of the range is made first (an absent tile reads as
// 0, which the table may map to something else), mixed (m x new +
// (255 - m) x old) / 255, and tiles left all zero are freed afterwards.
void FilterLut8(const TFilterScope& scope, CImageTile8& image, const uint8_t* table);

} // namespace kiln
