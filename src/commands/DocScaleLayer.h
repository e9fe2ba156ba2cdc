#pragma once
#include <cstdint>

namespace kiln {

class TEditContext;

// The layer panel's "缩放(&Z)...": the active layer scaled to width x
// height pixels (its origin and objects by the same factors), "Layer
// (Resize)", under a progress window whose stop button leaves the layer as
// it was and records nothing. False, nothing recorded, without a layer, for
// an unchanged size or a side below 1, and when stopped.
bool DocScaleLayer(TEditContext& context, int32_t width, int32_t height);

} // namespace kiln
