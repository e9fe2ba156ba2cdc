#pragma once
#include "platform/TProgressInfo.h"

namespace kiln {

// The application's single progress window as the progress functions drive
// it; the windowed layer implements it and installs it at start-up, tests
// install a fake. A run goes StartRun, reports, HideProgress.
class ProgressWindow {
public:
    virtual ~ProgressWindow() = default;

    // Start time = now, cancel flag cleared.
    virtual void StartRun() = 0;
    virtual void SetCancelEnabled(bool enabled) = 0;
    // Visible above other windows, centred on the screen / hidden.
    virtual void ShowProgress() = 0;
    virtual void HideProgress() = 0;
    virtual bool IsProgressVisible() const = 0;
    // The window's callback: false once the user pressed stop.
    virtual bool Report(TProgressInfo info) = 0;
    // Whether stop was pressed in this run, seen without a report; a press
    // on the enabled button counts before it is released.
    virtual bool StopPressed() const { return false; }
    // Handles pending events while an operation runs. Only the progress
    // window itself takes user input; other windows get paint and timer
    // events but no clicks or keys, so nothing can close or edit a document
    // that is being worked on.
    virtual void PumpMessages() = 0;
};

// Installs the window (nullptr for none); the caller keeps ownership.
void SetProgressWindow(ProgressWindow* window);
ProgressWindow* GetProgressWindow();

} // namespace kiln
