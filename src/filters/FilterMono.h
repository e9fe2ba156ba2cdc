#pragma once
#include "image/CImageTileFwd.h"

namespace kiln {

struct TFilterScope;

// Greys of a 32-bit image, walked as FilterLut32 walks, but only pixels
// with alpha are ever changed. With a mask value m below 255 each channel
// becomes ((255 - m) x old + grey x m) / 255.
// Luminance: (R x 19595 + G x 38469 + B x 7471) / 65535.
void FilterMonoY32(const TFilterScope& scope, CImageTile32& image);
// Average: (R + G + B) / 3.
void FilterMonoAverage32(const TFilterScope& scope, CImageTile32& image);

} // namespace kiln
