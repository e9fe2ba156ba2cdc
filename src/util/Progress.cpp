#include "util/Progress.h"

#include "platform/CPlatformState.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/ProgressWindow.h"
#include "util/FirstRefusal.h"

namespace kiln {

namespace {
constexpr uint32_t kReportIntervalMs = 100;

// Depth of BeginProgress brackets and the cursor to show when the outermost
// one ends.
int g_runDepth = 0;
SavedCursor g_savedCursor;

bool WindowCallback(TProgressInfo info)
{
    ProgressWindow* window = GetProgressWindow();
    return window ? window->Report(info) : true;
}

// Whether a report since the last ClearProgressStop was answered with a stop.
bool g_stopped = false;

bool StopNotingCallback(TProgressInfo info)
{
    if (WindowCallback(info))
        return true;
    g_stopped = true;
    return false;
}
} // namespace

bool ProgressDue(uint32_t& now)
{
    now = GetTickMs();
    // One throttle for the whole process, so nested operations and the first
    // report after an earlier operation are throttled together. Unsigned
    // difference: a clock that wrapped past zero makes the report due.
    uint32_t& lastDue = Platform().progressDue;
    if (now - lastDue < kReportIntervalMs)
        return false;
    lastDue = now;
    return true;
}

bool ReportProgress(ProgressCallback callback, int32_t done, int32_t total)
{
    if (BufferRefusedInScope())
        return false;
    if (!callback)
        return true;
    uint32_t now;
    if (!ProgressDue(now) || total == 0)
        return true;
    TProgressInfo info;
    info.percent = static_cast<double>(done) / static_cast<double>(total) * 100.0;
    return callback(info);
}

bool ReportProgressPercent(ProgressCallback callback, double percent)
{
    if (BufferRefusedInScope())
        return false;
    uint32_t now;
    if (!callback || !ProgressDue(now))
        return true;
    TProgressInfo info;
    info.percent = percent;
    return callback(info);
}

bool ReportProgressCount(ProgressCallback callback, int32_t current, int32_t total)
{
    if (BufferRefusedInScope())
        return false;
    uint32_t now;
    if (!callback || !ProgressDue(now))
        return true;
    TProgressInfo info;
    info.kind = 1;
    info.current = current;
    info.total = total;
    return callback(info);
}

void BeginProgress(bool cancellable)
{
    // A nested bracket belongs to the run already under way: restarting the
    // window would forget a stop the user asked for, and saving the cursor
    // again would save the wait cursor as the one to come back to.
    if (g_runDepth++ > 0)
        return;
    g_savedCursor = SetWaitCursor();
    if (ProgressWindow* window = GetProgressWindow()) {
        window->StartRun();
        window->SetCancelEnabled(cancellable);
        if (!cancellable)
            window->ShowProgress();
    }
}

void EndProgress()
{
    if (g_runDepth == 0 || --g_runDepth > 0)
        return;
    if (ProgressWindow* window = GetProgressWindow())
        window->HideProgress();
    RestoreCursor(g_savedCursor);
}

void DisableProgressCancel()
{
    // With memory gone the window is neither changed nor painted.
    if (BufferRefusedInScope())
        return;
    ProgressWindow* window = GetProgressWindow();
    if (!window || !window->IsProgressVisible())
        return;
    window->SetCancelEnabled(false);
    window->PumpMessages();
}

bool EndStoppablePart()
{
    // Memory ran out in the part before: it ends there as at a report,
    // with no events handled and nothing drawn.
    if (BufferRefusedInScope())
        return false;
    ProgressWindow* window = GetProgressWindow();
    if (!window)
        return true;
    const bool shown = window->IsProgressVisible();
    if (shown)
        window->PumpMessages();
    if (window->StopPressed()) {
        g_stopped = true;
        return false;
    }
    // Grey even while hidden: a report of the rest of the run may show the
    // window.
    window->SetCancelEnabled(false);
    if (shown)
        window->PumpMessages();
    return true;
}

ProgressCallback GetProgressCallback()
{
    return &WindowCallback;
}

ProgressCallback GetStopNotingCallback()
{
    return &StopNotingCallback;
}

void ClearProgressStop()
{
    g_stopped = false;
}

bool ProgressStopped()
{
    return g_stopped;
}

void PumpMessages()
{
    if (ProgressWindow* window = GetProgressWindow())
        window->PumpMessages();
}

} // namespace kiln
