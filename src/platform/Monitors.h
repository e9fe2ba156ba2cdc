#pragma once
#include <cstdint>
#include <vector>

namespace kiln {

// A monitor's rectangle on the desktop, right and bottom exclusive.
struct TMonitorRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// What the windowed layer knows about the attached monitors.
class MonitorBackend {
public:
    virtual ~MonitorBackend() = default;
    // Every monitor of the desktop, in the order the window system lists them.
    virtual std::vector<TMonitorRect> Monitors() = 0;
    // The area a maximised window may take on the primary monitor (the
    // screen less task bars and panels), in desktop coordinates; empty when
    // unknown.
    virtual TMonitorRect AvailableArea() = 0;
};

// Installs the backend (nullptr for none); the caller keeps ownership.
void SetMonitorBackend(MonitorBackend* backend);

// The monitors; empty without a backend.
std::vector<TMonitorRect> EnumerateMonitors();

// The primary monitor's available area; empty without a backend.
TMonitorRect GetAvailableScreenArea();

} // namespace kiln
