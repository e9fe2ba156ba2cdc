#pragma once
#include "platform/TProgressInfo.h"

#include <cstdint>

namespace kiln {

// Progress of long operations (opening, saving, resampling, filters, fills).
// A command brackets the operation with BeginProgress / EndProgress and hands
// it GetProgressCallback(); the operation calls the reporting functions in its
// loops and gives up when one returns false.
//
// All reporters share one throttle: a report is passed on only when at least
// 100 ms have gone by since the last one that was due, so loops may report
// every row. A report that is not due costs one clock read and returns
// "continue"; a stop request is therefore seen only at due reports.

// Reads the millisecond clock into now; true, and now becomes the last due
// time, when 100 ms or more have passed since the last due report.
bool ProgressDue(uint32_t& now);

// Percent done / total x 100. A total of 0 passes nothing on but still uses
// up the due slot. True when the callback is null or the report is not due.
bool ReportProgress(ProgressCallback callback, int32_t done, int32_t total);
bool ReportProgressPercent(ProgressCallback callback, double percent);
bool ReportProgressCount(ProgressCallback callback, int32_t current, int32_t total);

// Shows the wait cursor and starts the progress window; a run that cannot be
// cancelled shows the window at once, one that can shows it only after a
// second. Brackets may nest: only the outermost pair starts and ends the run,
// and the cursor shown before the outermost BeginProgress comes back.
void BeginProgress(bool cancellable);
void EndProgress();

// BeginProgress for the length of a scope, ended on every way out of it.
class ProgressBracket {
public:
    explicit ProgressBracket(bool cancellable) { BeginProgress(cancellable); }
    ~ProgressBracket() { EndProgress(); }
    ProgressBracket(const ProgressBracket&) = delete;
    ProgressBracket& operator=(const ProgressBracket&) = delete;
};

// For the point from which an operation can no longer be stopped: disables
// the stop button and handles pending events so the change is drawn and
// clicks queued before it are used up. Nothing when the window is hidden.
void DisableProgressCancel();

// For the point where a run that Stop could end goes on to work it cannot
// end: the events still pending are handled first, so a click on Stop made
// before this point (while the work ran without reporting) is taken, and a
// press on it not yet released counts as one; then
// the stop button is greyed, also in a hidden window that a later report
// of the run may show, and the change is drawn. False when Stop was
// pressed in the run; ProgressStopped is then true.
bool EndStoppablePart();

// The progress window's callback.
ProgressCallback GetProgressCallback();

// The same callback, also remembering a stop: for a road that must tell a
// stop (nothing more to say, nothing more to try) from a failed read (a
// message). ClearProgressStop before the run; ProgressStopped after it is
// true once a report of the run was answered with a stop.
ProgressCallback GetStopNotingCallback();
void ClearProgressStop();
bool ProgressStopped();

// Handles pending events (user input reaches only the progress window).
void PumpMessages();

} // namespace kiln
