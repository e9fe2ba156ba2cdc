#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// n evenly spaced levels from 0 to 255 (n held to 2..256; 256 is the
// identity): entry i is trunc(trunc(i / (255 / n)) x 255 / (n - 1)), the
// quotient in extended precision.
void MakePosterizeTable(uint8_t* table, int n);
// Entry i is i x percent / 100, at most 255 (percent held to 0 and up).
void MakeChannelTable(uint8_t* table, int percent);

// The same posterize table on red, green and blue, through FilterLut32.
void FilterPosterize32(const TFilterScope& scope, CImageTile32& image, int n);
void FilterPosterize8(const TFilterScope& scope, CImageTile8& image, int n);
// Red, green and blue scaled by their percentages, through FilterLut32.
void FilterChannel32(const TFilterScope& scope, CImageTile32& image, int red, int green, int blue);

} // namespace kiln
