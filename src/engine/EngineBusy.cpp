/*
 * Holds one plain bool, not a count: the first SetEngineBusy(false) clears it.
 */
#include "engine/EngineBusy.h"

namespace kiln {

namespace {
bool g_engineBusy = false;
}

bool IsEngineBusy()
{
    return g_engineBusy;
}

void SetEngineBusy(bool busy)
{
    g_engineBusy = busy;
}

} // namespace kiln
