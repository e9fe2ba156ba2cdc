#include "filters/FilterSettle.h"

namespace kiln {

namespace {
constexpr uint32_t kSettleMs = 500;
}

bool CFilterSettle::TakeTick(uint32_t now, const Values& values)
{
    // Unsigned, so the difference holds across the clock's wrap.
    if (now - m_lastChange <= kSettleMs || values == m_shown)
        return false;
    m_shown = values;
    return true;
}

} // namespace kiln
