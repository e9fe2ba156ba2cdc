#pragma once
#include <cstdint>

#include "commands/EditSelectShape.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class TEditContext;

// The magic wand: the 4-connected region around document pixel (x, y)
// whose colour matches the clicked one becomes the selection, is added to
// it or taken from it ("Select (Auto)", "Select (+Auto)", "Select
// (-Auto)"). The tool state says what is grown: the rendered page (with
// the tool's threshold, and the selection's edge marked in when sampling
// the selection) or the active layer's own pixels at its offset (the
// threshold on 32 bits, exact equality on 8 bits, 1 bit and the vector
// objects' raster). The region is then widened by `widening` pixels and,
// with anti-aliasing on, its stair steps smoothed. The selection always
// ends with shape code 2.
//
// Holds the busy flag and a cancellable progress bracket while it grows
// and widens; a click outside what is grown, or a cancel, records and
// changes nothing. Hidden and locked layers are grown all the same.
void EditSelectAuto(
    TEditContext& context, int32_t x, int32_t y, TSelectMode mode, int32_t widening, ProgressCallback progress);

} // namespace kiln
