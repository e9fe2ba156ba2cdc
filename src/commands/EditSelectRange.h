#pragma once
#include <cstdint>

#include "platform/TProgressInfo.h"

namespace kiln {

class TEditContext;

// The colour range. EditMarkColorRange marks in the document's range mask
// every pixel of the rendered page (anywhere, connected or not) whose
// colour lies closer than the tool state's range threshold to the colour
// at document pixel (x, y). With none of the tool keys held the earlier
// marks are forgotten first; with Ctrl held the matching pixels are taken
// out of the range instead. A sample point off the canvas marks nothing.
// Holds the busy flag over the scan, which reports each row done; a stop
// keeps the rows marked so far. The range mask is no part of the undo
// history. The callers bracket the progress.
void EditMarkColorRange(TEditContext& context, int32_t x, int32_t y, ProgressCallback progress);
// The range mask becomes the selection ("Select (Range)", shape code 2)
// and is emptied.
void EditSelectRange(TEditContext& context);

} // namespace kiln
