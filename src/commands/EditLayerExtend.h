#pragma once
#include <cstdint>

#include "platform/TProgressInfo.h"

namespace kiln {

class TEditContext;

// Grow (extend) or thin (shrink) the inked area of the active 8-bit or
// 1-bit layer by n pixels with a square window, as one undo step of the
// whole layer ("Layer (Extend)", "Layer (Shrink)"). The layer is taken as
// it is, hidden or locked; 32-bit and vector layers are left alone and
// record nothing, but are refreshed all the same. Nothing at all while the
// engine is busy; the busy flag is held while the command runs, and the
// caller brackets the progress and passes its callback (which may be
// null). A stop leaves what the pass made of the layer, which the undo
// step restores. Memory refused on the way leaves the layer, the history
// and the page's modified state as they were.
void EditLayerExtend(TEditContext& context, int32_t n, ProgressCallback progress);
void EditLayerShrink(TEditContext& context, int32_t n, ProgressCallback progress);

} // namespace kiln
