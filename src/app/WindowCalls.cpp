#include "app/WindowCalls.h"

#include "view/CMangaView.h"

namespace kiln {

namespace {
WindowCalls g_defaultCalls;
WindowCalls* g_calls = nullptr;
} // namespace

bool WindowCalls::IsTransformModified(const CMangaView& view)
{
    return view.IsTransformModified();
}

WindowCalls& GetWindowCalls()
{
    return g_calls ? *g_calls : g_defaultCalls;
}

void SetWindowCalls(WindowCalls* calls)
{
    g_calls = calls;
}

} // namespace kiln
