#include "app/WindowCalls.h"

#include "input/CMangaEvent.h"
#include "view/CMangaView.h"

namespace kiln {

namespace {
WindowCalls g_defaultCalls;
WindowCalls* g_calls = nullptr;
} // namespace

RefreshFlags WindowCalls::InputMouseUp(CMangaEvent& input, TMDIChild&, uint8_t /*button*/, int32_t x, int32_t y)
{
    return input.StrokeRelease(x, y);
}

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
