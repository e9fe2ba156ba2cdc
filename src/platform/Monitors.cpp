#include "platform/Monitors.h"

namespace kiln {

namespace {
MonitorBackend* g_backend = nullptr;
} // namespace

void SetMonitorBackend(MonitorBackend* backend)
{
    g_backend = backend;
}

std::vector<TMonitorRect> EnumerateMonitors()
{
    return g_backend ? g_backend->Monitors() : std::vector<TMonitorRect> {};
}

void GetAvailableScreenSize(int32_t& width, int32_t& height)
{
    width = height = 0;
    if (g_backend)
        g_backend->AvailableSize(width, height);
}

} // namespace kiln
