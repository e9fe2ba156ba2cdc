#pragma once
#include <cstdint>

namespace kiln {

// Brush type codes as stored in CBrushInfo::type, and the kinds the
// rasteriser draws with (CMangaBrush::kind). A stroke usually draws with its
// brush's type; the brush tool's sub-modes and keys swap in the kinds that
// no brush definition holds (clone, dot pen and eraser, pattern stamp).
enum TBrushType : uint8_t {
    kBrushPen = 0,
    kBrushErase = 1,
    kBrushEdge = 4,
    kBrushBlur = 5,
    kBrushClone = 7, // rasteriser only
    kBrushWatercolour = 8,
    kBrushAir = 9,
    kBrushDotPen = 10, // rasteriser only
    kBrushDotErase = 11, // rasteriser only
    kBrushPatternStamp = 12, // rasteriser only
    kBrushRound = 13,
    kBrushProgram = 14,
    kBrushNone = 15, // a rasteriser not yet given a kind draws nothing
};

} // namespace kiln
