#include "platform/Clipboard.h"

namespace kiln {

namespace {
ClipboardBackend* g_clipboard = nullptr;
} // namespace

void SetClipboardBackend(ClipboardBackend* backend)
{
    g_clipboard = backend;
}

ClipboardBackend* GetClipboardBackend()
{
    return g_clipboard;
}

} // namespace kiln
