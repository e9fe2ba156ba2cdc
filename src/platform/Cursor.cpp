#include "platform/Cursor.h"

namespace kiln {

namespace {
CursorBackend* g_backend = nullptr;
int g_depth = 0;
} // namespace

SavedCursor SetWaitCursor()
{
    const SavedCursor previous { g_depth };
    ++g_depth;
    if (g_backend)
        g_backend->PushWaitCursor();
    return previous;
}

void RestoreCursor(SavedCursor cursor)
{
    const int target = cursor.depth < 0 ? 0 : cursor.depth;
    while (g_depth > target) {
        --g_depth;
        if (g_backend)
            g_backend->PopCursor();
    }
}

void SetCursorBackend(CursorBackend* backend)
{
    g_backend = backend;
}

} // namespace kiln
