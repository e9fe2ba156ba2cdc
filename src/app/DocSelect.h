#pragma once
#include <cstdint>

namespace kiln {

class TMainForm;

// The Select menu's document commands that need no dialog: each runs its
// edit command on the active document window inside a progress bracket
// (no stop button) and lays the window out again; nothing without a
// window. The edit commands carry every other check.

// The selection becomes its exact bounding rectangle.
void DocSelectToRect(TMainForm& main);
// The pixels of the layer at layerIndex (-1 for none) become the selection,
// or are added to it.
void DocSelectFromLayer(TMainForm& main, int32_t layerIndex, bool add);

// The Filter menu's cloud (kind 0) and sand ripples (kind 1): value noise
// between the foreground and background colours (their darkness on 8-bit
// layers) over the active layer, or over the selection's tiles, as one
// undo step "Filter (Cloud)" with a new seed from the clock each time.
// From 2048 x 2048 pixels of the layer, or of the selected pixels' bounds,
// it asks first. 1-bit and vector layers are left alone.
void DocDrawCloud(TMainForm& main, int32_t kind);

} // namespace kiln
