#pragma once
#include "engine/fwd.h"

namespace kiln {

class TEditContext;

// The refreshes after a vector layer's objects changed: the view's layout
// for the active layer, the object's panel icon when an object is given,
// the layer's change stamp and vector cache, the whole page dirty and the
// modified flag. The object form leaves the vector cache alone, for an
// object the stroke already drew there.
void EditRefreshVectorLayer(TEditContext& context, CMangaLayer& layer, CMangaVector* object);
void EditRefreshVectorObject(TEditContext& context, CMangaLayer& layer, CMangaVector* object);

} // namespace kiln
