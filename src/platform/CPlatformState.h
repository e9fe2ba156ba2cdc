#pragma once
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/Random.h"

namespace kiln {

class ClipboardBackend;
class CursorBackend;
class MessageBoxBackend;
class MonitorBackend;
class ProgressWindow;
class ScannerBackend;

// What the platform services read process-wide: the backends the windowed
// layer installs at start-up, the tick source, the key table, the
// wait-cursor stack, the progress throttle and the shared random sequence.
// These stay process-wide because they are reached from deep inside work
// that has no window to ask: a layer resample shows the wait cursor and the
// progress window, a tool asks whether Shift is held, a filter seeds the
// sequence. They live in one object so that one call puts every one of them
// back: each test starts from Reset(), so no test sees a key, a backend or a
// throttle reading another test left.
class CPlatformState {
public:
    CursorBackend* cursor = nullptr;
    int cursorDepth = 0; // wait cursors shown
    MessageBoxBackend* messageBox = nullptr;
    MonitorBackend* monitors = nullptr;
    ProgressWindow* progress = nullptr;
    ClipboardBackend* clipboard = nullptr;
    ScannerBackend* scanner = nullptr;
    TickSource ticks = nullptr; // null: the steady clock
    // The reading of the tick source at the last progress report that was
    // passed on: the progress throttle's memory, kept beside the clock it
    // was read from.
    uint32_t progressDue = 0;
    CKeyTable keys;
    RandomSequence random;

    // Back to the state at start: no backends, no key held, the real clock,
    // the random sequence as if seeded with 1.
    void Reset() { *this = CPlatformState(); }
};

// The process's one platform state.
CPlatformState& Platform();

} // namespace kiln
