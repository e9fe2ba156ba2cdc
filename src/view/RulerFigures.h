#pragma once
#include <cstdint>

namespace kiln {

class CImage32;

// Writes a ruler figure (whole centimetres) with its top-left at (x, y) in
// font height 12, bold for the origin's 0. The text renderer gives it to the
// view (CMangaView::rulerFigures); until then the rulers show ticks without
// figures.
using RulerFigureWriter = void (*)(CImage32& image, int32_t x, int32_t y, int32_t value, bool bold, uint32_t colour);

} // namespace kiln
