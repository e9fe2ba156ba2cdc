#pragma once
#include "platform/Monitors.h"

namespace kiln {

// Monitors as the screens Qt reports, in device-independent pixels, the
// unit window positions are kept in.
class QtMonitors : public MonitorBackend {
public:
    std::vector<TMonitorRect> Monitors() override;
    TMonitorRect AvailableArea() override;
};

} // namespace kiln
