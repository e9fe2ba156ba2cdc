/*
 * Keeps the clipboard backend pointer in the platform state, so Reset() drops it without deleting
 * it.
 */
#include "platform/Clipboard.h"

#include "platform/CPlatformState.h"

namespace kiln {

void SetClipboardBackend(ClipboardBackend* backend)
{
    Platform().clipboard = backend;
}

ClipboardBackend* GetClipboardBackend()
{
    return Platform().clipboard;
}

} // namespace kiln
