#pragma once
// The progress window as a user watches it: it records what it is told and
// presses Stop at report stopAt (0: never).
#include <vector>

#include "platform/ProgressWindow.h"

namespace kiln::test {

class WatchedProgress : public ProgressWindow {
public:
    void StartRun() override { }
    void SetCancelEnabled(bool enabled) override { cancellable = enabled; }
    void ShowProgress() override { }
    void HideProgress() override { }
    bool IsProgressVisible() const override { return false; }
    bool Report(TProgressInfo info) override
    {
        percents.push_back(info.percent);
        return stopAt == 0 || int(percents.size()) < stopAt;
    }
    void PumpMessages() override { }
    int Reports() const { return int(percents.size()); }

    int stopAt = 0;
    bool cancellable = false;
    std::vector<double> percents;
};

} // namespace kiln::test
