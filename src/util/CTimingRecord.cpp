#include "util/CTimingRecord.h"

#include <algorithm>
#include <iterator>

#include "platform/Clock.h"

namespace kiln {

CTimingRecord::CTimingRecord()
{
    ResetTimingRecord(*this);
}

CTimingRecord& GetTimingRecord()
{
    // Made on first use, so no other static's construction can see it unmade.
    static CTimingRecord record;
    return record;
}

void ResetTimingRecord(CTimingRecord& record)
{
    std::fill(std::begin(record.slotValuesA), std::end(record.slotValuesA), 0);
    std::fill(std::begin(record.slotValuesB), std::end(record.slotValuesB), 0);
    std::fill(std::begin(record.slotTotals), std::end(record.slotTotals), 0);
    record.startTime = GetTickMs();
}

} // namespace kiln
