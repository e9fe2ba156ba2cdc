#pragma once
#include <cstdint>

namespace kiln {

// The process-wide record that long operations fetch at the start and end
// of a timed section. They measure the elapsed time themselves; nothing is
// stored in the slots, and nothing reads the enabled flag, which the main
// window sets at start-up. Used from the user-interface thread only.
class CTimingRecord {
public:
    // enabled = 0, then reset.
    CTimingRecord();

    uint8_t enabled = 0;
    int32_t slotValuesA[64] = {};
    uint32_t startTime = 0; // GetTickMs() at the last reset
    int32_t slotValuesB[64] = {};
    int64_t slotTotals[64] = {};
};

CTimingRecord& GetTimingRecord();

// Zeroes the three slot arrays and takes the start time from the clock.
void ResetTimingRecord(CTimingRecord& record);

} // namespace kiln
