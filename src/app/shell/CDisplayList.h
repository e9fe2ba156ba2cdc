#pragma once
#include <cstdint>
#include <vector>

#include "util/NRECT.h"

namespace kiln {

// The rectangles of the attached monitors, so that a window position read
// from the settings can be tested before it is used. An empty list (not
// refreshed yet, or no monitor reported) counts every point as visible: a
// window is never moved for want of knowledge.
class CDisplayList {
public:
    // Replaces the list with the monitors the system reports now.
    void Refresh();
    // True when the list is empty or a monitor holds the point (right and
    // bottom edges outside).
    bool ContainsPoint(int32_t x, int32_t y) const;

    const std::vector<NRECT>& Displays() const { return displays; }

private:
    std::vector<NRECT> displays;
};

} // namespace kiln
