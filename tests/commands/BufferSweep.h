#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace kiln {

// The pixel-buffer limits an edit table runs a row under: from no buffer
// to all but the last of the buffers a clean run of the row asked for, in
// steps of at most a twelfth of them, so that every phase of the edit (its
// record, its work, its exchange, the refresh after) meets a refusal in at
// least one run, while a row costs at most thirteen runs.
inline std::vector<int64_t> SweepLimits(int64_t buffers)
{
    std::vector<int64_t> limits;
    const int64_t stride = std::max<int64_t>(1, buffers / 12);
    for (int64_t granted = 0; granted < buffers; granted += stride)
        limits.push_back(granted);
    if (limits.empty() || limits.back() != buffers - 1)
        limits.push_back(std::max<int64_t>(buffers - 1, 0));
    return limits;
}

} // namespace kiln
