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
        done.push_back(info.kind == 1 && info.total > 0 ? 100.0 * info.current / info.total : info.percent);
        return stopAt == 0 || int(percents.size()) < stopAt;
    }
    void PumpMessages() override { }
    int Reports() const { return int(percents.size()); }

    int stopAt = 0;
    bool cancellable = false;
    std::vector<double> percents;
    // How far each report said the work was, in percent, whether it was
    // given as a percentage or as items of a total.
    std::vector<double> done;
};

} // namespace kiln::test
