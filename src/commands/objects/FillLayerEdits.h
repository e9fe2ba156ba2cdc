#pragma once
#include "engine/TChange.h"
#include "engine/fwd.h"

#include <functional>

namespace kiln {

class TEditContext;
struct TFillerGradient;

// The fill-layers panel's edits of the current object of the active
// vector layer, each recorded as one step. They run in an edit frame that
// takes the active layer shown or hidden, locked or not, as the panel
// always has; a busy page, a raster layer and a layer without a current
// object refuse (nothing changed or recorded, the empty change). After
// the edit the object's icon and the layer's caches are drawn again and
// the whole page marked dirty; the change names the layer's objects and
// its pixels over the whole canvas.

// "Vector ()": the current fill layer deleted. Refused without one.
TChange DeleteFillLayer(TEditContext& context);

// "Vector ()": fill layer row's gradient set by store, recorded only for a
// gradient fill; any other kind is redrawn unrecorded, as the panel did
// after its dialog. Refused when row is no fill layer.
TChange EditFillGradient(TEditContext& context, int32_t row, const std::function<void(TFillerGradient&)>& store);

// "Add (Filler)": the fill list's drag, fill layer source placed at target.
// Refused when either is no fill layer or they are the same.
TChange MoveFillLayer(TEditContext& context, int32_t target, int32_t source);

} // namespace kiln
