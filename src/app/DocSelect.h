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

} // namespace kiln
