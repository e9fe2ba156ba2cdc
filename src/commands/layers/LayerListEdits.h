#pragma once
#include "engine/TChange.h"

#include <cstdint>

namespace kiln {

class TEditContext;

// "Layer (Insert)": the layer list's drag, layer source of the page placed
// at stack index target, the layers between shifting by one. Runs in an
// edit frame that takes any layer (hidden and locked layers move like the
// others); refused (nothing changed or recorded, the empty change) on a
// busy page and when either index is no layer or they are the same. The
// change names the layers from source to target; the moved layer becomes
// the active one, which the change names when that is another index.
TChange MoveLayerInStack(TEditContext& context, int32_t target, int32_t source);

} // namespace kiln
