#include "platform/Clock.h"

#include <chrono>

namespace kiln {

namespace {
TickSource g_tickSource = nullptr;
}

uint32_t GetTickMs()
{
    if (g_tickSource)
        return g_tickSource();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickSource(TickSource source)
{
    g_tickSource = source;
}

} // namespace kiln
