#pragma once
#include <cstdint>

namespace kiln {

// One progress report, passed by value from a long operation to the progress
// window. The kind says which of the other fields the reporter filled in.
struct TProgressInfo {
    uint8_t kind = 0; // 0: percent; 1: current of total; 2: tick (busy, no known end)
    double percent = 0.0; // 0..100, kind 0
    int32_t current = 0; // items done, kind 1
    int32_t total = 0; // items in all, kind 1
    int32_t tick = 0; // a counter the reporter raises with each report, kind 2
};

// Receives reports; false means the user asked to stop, and the operation
// then abandons its work and returns failure. A null callback wants no
// progress. Long operations only forward the callback they were given.
using ProgressCallback = bool (*)(TProgressInfo info);

} // namespace kiln
