#include "app/WindowCalls.h"

namespace kiln {

namespace {
WindowCalls g_defaultCalls;
WindowCalls* g_calls = nullptr;
} // namespace

WindowCalls& GetWindowCalls()
{
    return g_calls ? *g_calls : g_defaultCalls;
}

void SetWindowCalls(WindowCalls* calls)
{
    g_calls = calls;
}

} // namespace kiln
