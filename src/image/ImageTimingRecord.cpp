#include "image/ImageTimingRecord.h"

namespace kiln {

CTimingRecord& GetImageTimingRecord()
{
    // Made on first use, so no other static's construction can see it unmade.
    static CTimingRecord record;
    return record;
}

} // namespace kiln
