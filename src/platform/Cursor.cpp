/*
 * Tracks nested wait cursors as a depth in the platform state; a token is the depth before its own
 * push.
 */
#include "platform/Cursor.h"

#include "platform/CPlatformState.h"

namespace kiln {

SavedCursor SetWaitCursor()
{
    CPlatformState& p = Platform();
    const SavedCursor previous { p.cursorDepth };
    ++p.cursorDepth;
    if (p.cursor)
        p.cursor->PushWaitCursor();
    return previous;
}

void RestoreCursor(SavedCursor cursor)
{
    const int target = cursor.depth < 0 ? 0 : cursor.depth;
    CPlatformState& p = Platform();
    // With a token of 1 and a depth of 3 this pops twice; with a depth of 1 it does nothing.
    while (p.cursorDepth > target) {
        --p.cursorDepth;
        if (p.cursor)
            p.cursor->PopCursor();
    }
}

void SetCursorBackend(CursorBackend* backend)
{
    Platform().cursor = backend;
}

} // namespace kiln
