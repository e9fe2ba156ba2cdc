/*
 * Forwards monitor queries to the backend in the platform state, asking it anew on each call and
 * caching nothing.
 */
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

TMonitorRect GetAvailableScreenArea()
{
    MonitorBackend* backend = Platform().monitors;
    // The default rectangle has all four sides 0, hence no width or height.
    return backend ? backend->AvailableArea() : TMonitorRect {};
}

} // namespace kiln
