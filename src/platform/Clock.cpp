#include "platform/Clock.h"

#include "platform/CPlatformState.h"

#include <chrono>

namespace kiln {

uint32_t GetTickMs()
{
    if (const TickSource source = Platform().ticks)
        return source();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickSource(TickSource source)
{
    Platform().ticks = source;
    // A reading of the old clock says nothing on the new one: one that
    // started again at zero could land on it and hold back a report that
    // is due.
    Platform().progressDue = 0;
}

} // namespace kiln
