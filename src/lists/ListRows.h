#pragma once
#include <cstdint>

namespace kiln {

class CImage32;

// The panels' stack lists (layers, vector objects, scene objects) show
// their last entry in the top row: the row at display position g holds
// entry count - 1 - g and lies at y = g x rowHeight - scroll.

// The entry of the row at list y (the list being height pixels high), -1
// outside the list or below the last row.
int32_t StackRowAt(int32_t y, int32_t height, int32_t scroll, int32_t rowHeight, int32_t count);

// Where a row pressed at pressY and dragged to y would be dropped, -1 for
// nowhere: while the pointer has moved less than half a row, lies outside
// the list or over the dragged row (source) itself. The drop row changes
// only when the pointer has passed the middle of the neighbouring row.
int32_t StackDropRowAt(
    int32_t y, int32_t pressY, int32_t source, int32_t height, int32_t scroll, int32_t rowHeight, int32_t count);

// The visibility dot of a row's eye column: a black disc of radius 5 under
// a white one of radius 2.5, both anti-aliased, at the opacities given.
void DrawVisibilityDot(CImage32& row, double cx, double cy, uint8_t blackOpacity, uint8_t whiteOpacity);

} // namespace kiln
