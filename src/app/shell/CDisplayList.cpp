/*
 * Keeps monitor rectangles and tests points against them.
 */
#include "app/shell/CDisplayList.h"

#include "platform/Monitors.h"

#include <algorithm>

namespace kiln {

void CDisplayList::Refresh()
{
    displays.clear();
    // Edges become sizes: left 1920 and right 3840 give a width of 1920.
    for (const TMonitorRect& m : EnumerateMonitors())
        displays.emplace_back(m.left, m.top, m.right - m.left, m.bottom - m.top);
}

bool CDisplayList::ContainsPoint(int32_t x, int32_t y) const
{
    return displays.empty()
        || std::any_of(displays.begin(), displays.end(), [&](const NRECT& r) { return r.Contains(x, y); });
}

} // namespace kiln
