#pragma once
#include <cstdint>

#include "platform/Clock.h"

namespace kiln {

// How long a changed layer or selection waits before the watch timer
// recounts its histogram or repaints the panels for it, so that continuous
// editing is not slowed by recounting after every stroke.
inline constexpr uint32_t kChangeRefreshDelayMs = 5000;

// Whether a change stamped at changeTime is due: more than the delay has
// passed. Times are compared by unsigned difference, so the 32-bit clock
// may wrap between the stamp and now.
inline bool IsChangeDue(bool changed, uint32_t changeTime)
{
    return changed && static_cast<uint32_t>(GetTickMs() - changeTime) > kChangeRefreshDelayMs;
}

} // namespace kiln
