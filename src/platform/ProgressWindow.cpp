#include "platform/ProgressWindow.h"

namespace kiln {

namespace {
ProgressWindow* g_window = nullptr;
}

void SetProgressWindow(ProgressWindow* window)
{
    g_window = window;
}

ProgressWindow* GetProgressWindow()
{
    return g_window;
}

} // namespace kiln
