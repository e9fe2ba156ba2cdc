#pragma once
// The progress window as a user watches it: it records what it is told and
// presses Stop at report stopAt (0: never), or after the last report.
#include <vector>

#include "platform/ProgressWindow.h"

namespace kiln::test {

class WatchedProgress : public ProgressWindow {
public:
    void StartRun() override { }
    void SetCancelEnabled(bool enabled) override
    {
        cancellable = cancellable || enabled;
        stopEnabled = enabled;
    }
    void ShowProgress() override { }
    void HideProgress() override { }
    bool IsProgressVisible() const override { return shown; }
    bool Report(TProgressInfo info) override
    {
        percents.push_back(info.percent);
        done.push_back(info.kind == 1 && info.total > 0 ? 100.0 * info.current / info.total : info.percent);
        return stopAt == 0 || int(percents.size()) < stopAt;
    }
    bool StopPressed() const override { return clickTaken || (stopAt != 0 && Reports() >= stopAt); }
    // A click waiting among the events is taken when they are next handled,
    // if Stop is enabled then.
    void PumpMessages() override
    {
        clickTaken = clickTaken || (clickWaiting && stopEnabled);
        clickWaiting = false;
    }
    int Reports() const { return int(percents.size()); }

    int stopAt = 0;
    // Stop was offered in the run / is enabled now.
    bool cancellable = false;
    bool stopEnabled = false;
    // The window is shown (the reports themselves handle no events here).
    bool shown = false;
    // Stop clicked after the last report, while the work ran on.
    bool clickWaiting = false;
    bool clickTaken = false;
    std::vector<double> percents;
    // How far each report said the work was, in percent, whether it was
    // given as a percentage or as items of a total.
    std::vector<double> done;
};

} // namespace kiln::test
