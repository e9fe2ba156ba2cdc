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
}

} // namespace kiln
