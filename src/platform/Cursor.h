#pragma once

namespace kiln {

// The mouse cursor as long operations change it. Wait cursors stack: each
// SetWaitCursor shows one more, and RestoreCursor goes back to the cursor that
// was shown when the token was taken, however many wait cursors were shown in
// between, so a bracket that forgets its own restore cannot leave the
// hourglass behind once an outer bracket closes.
struct SavedCursor {
    int depth = 0; // wait cursors shown when the token was taken
};

// Shows the wait cursor and returns the cursor shown before it.
SavedCursor SetWaitCursor();

// Shows the cursor of the token again; a token that is not below the current
// stack (already restored) changes nothing.
void RestoreCursor(SavedCursor cursor);

// The wait cursor for the length of a scope.
class WaitCursorScope {
public:
    WaitCursorScope()
        : m_saved(SetWaitCursor())
    {
    }
    ~WaitCursorScope() { RestoreCursor(m_saved); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;

private:
    SavedCursor m_saved;
};

// What the windowed layer does for the calls above. Without a backend the
// stack is still kept, it is just not visible.
class CursorBackend {
public:
    virtual ~CursorBackend() = default;
    virtual void PushWaitCursor() = 0;
    virtual void PopCursor() = 0;
};

// Installs the backend (nullptr for none); the caller keeps ownership.
void SetCursorBackend(CursorBackend* backend);

} // namespace kiln
