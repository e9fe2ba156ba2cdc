#pragma once
#include <cstdint>

namespace kiln {

class CImage32;

// A line two pixels thick: the line, then a copy one pixel below it (for
// lines closer to horizontal) or to its right (closer to vertical).
void DrawDoubleLine(CImage32& image, double x0, double y0, double x1, double y1, uint32_t colour, uint8_t opacity);

} // namespace kiln
