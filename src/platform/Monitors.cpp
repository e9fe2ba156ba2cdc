#include "platform/Monitors.h"

#include "platform/CPlatformState.h"

namespace kiln {

void SetMonitorBackend(MonitorBackend* backend)
{
    Platform().monitors = backend;
}

std::vector<TMonitorRect> EnumerateMonitors()
{
    MonitorBackend* backend = Platform().monitors;
    return backend ? backend->Monitors() : std::vector<TMonitorRect> {};
}

void GetAvailableScreenSize(int32_t& width, int32_t& height)
{
    width = height = 0;
    if (MonitorBackend* backend = Platform().monitors)
        backend->AvailableSize(width, height);
}

} // namespace kiln
