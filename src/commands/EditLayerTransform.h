#pragma once
#include "engine/TChange.h"

namespace kiln {

class TEditContext;

// "Layer Transform": commits the view's free-transform preview into the
// active layer. The lifted pixels go back first; an unchanged preview then
// just ends (0, nothing recorded). Otherwise the whole layer is recorded,
// the source is cleared (through the selection mask, or the whole lifted
// rectangle) and the floating image is resampled into the layer around
// the moved centre, bilinear when filter is set (never for 1-bit layers);
// the preview ends. A hidden or locked layer, a busy page or no open
// preview: 0, nothing changed, the preview left running.
TChange EditLayerTransform(TEditContext& context, bool filter);

} // namespace kiln
