#pragma once
#include <cstdint>

namespace kiln {

// The pixel operation of a transfer record (the `op` field of TBltInfo32,
// TBltInfo8 and TBltInfo1). The numbers are stored in documents and brush
// settings, so they never change; 10 and 16 are free. Every row operation
// implements only some codes and leaves the destination alone for the rest,
// negative and out-of-range values included.
enum class BltOp : int8_t {
    Copy = 0,
    And = 1,
    Or = 2,
    Xor = 3,
    Blend = 4,
    ColorKey = 5,
    AddConst = 6,
    Subtract = 7,
    MultiplyWhiteKey = 8,
    AddWrap = 9,
    SubtractInverse = 11,
    Normal = 12,
    Multiply = 13,
    Add = 14,
    PaintValue = 15,
    Palette = 17,
    PaintInverse = 18,
    ToInk = 19,
    AlphaToValue = 20,
    Erase = 21,
    EraseInverse = 22,
    Inverse = 23,
    ContrastMark = 24,
    NormalAlpha = 25,
};

// Whether a transfer may skip a source row that holds no data at all. False
// for the codes that change the destination where the source is zero (Copy
// and the inverse forms); tiled blits feed such rows in as zeros instead.
// Blend also darkens under a zero source, yet empty rows are skipped for it:
// the layer code has always relied on that.
inline bool BltOpSkipsEmptySource(BltOp op)
{
    return op != BltOp::Copy && op != BltOp::SubtractInverse && op != BltOp::PaintInverse && op != BltOp::EraseInverse;
}

// The operation a layer of blend mode `mode` is drawn with: onto an opaque
// (or group) base, and onto a cleared, transparent base where normal must
// accumulate alpha. Modes: 1 multiply, 2 add, 3 inverse; any other value,
// from a newer or damaged file, draws as normal.
inline BltOp LayerBlendOp(int mode)
{
    switch (mode) {
    case 1:
        return BltOp::Multiply;
    case 2:
        return BltOp::Add;
    case 3:
        return BltOp::Inverse;
    default:
        return BltOp::Normal;
    }
}

inline BltOp LayerBlendOpAlpha(int mode)
{
    const BltOp op = LayerBlendOp(mode);
    return op == BltOp::Normal ? BltOp::NormalAlpha : op;
}

} // namespace kiln
