/*
 * Keeps the progress window pointer in the platform state, where Reset() clears it.
 */
#include "platform/ProgressWindow.h"

#include "platform/CPlatformState.h"

namespace kiln {

void SetProgressWindow(ProgressWindow* window)
{
    Platform().progress = window;
}

ProgressWindow* GetProgressWindow()
{
    return Platform().progress;
}

} // namespace kiln
