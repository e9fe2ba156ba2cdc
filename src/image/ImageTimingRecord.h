#pragma once

#include "util/CTimingRecord.h"

namespace kiln {

// The image library's own timing record, apart from the core utilities'
// one: its long operations fetch it around their timed sections. Like the
// other, it starts disabled and the main window switches it on.
CTimingRecord& GetImageTimingRecord();

} // namespace kiln
