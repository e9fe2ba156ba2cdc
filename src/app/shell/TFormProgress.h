#pragma once
#include "platform/ProgressWindow.h"

#include <QDialog>
#include <cstdint>

class QProgressBar;
class QPushButton;
class QStatusBar;

namespace kiln {

// The application's single progress window: created hidden at start-up and
// installed as the progress window that BeginProgress, EndProgress and the
// reporting functions drive. Its callback shows it once a run has lasted a
// second, moves the bar, writes the remaining or elapsed time and lets paint,
// timers and its own stop button run; the stop button only sets a flag, so
// the operation sees false from its next due report until the next run.
// StopPressed also counts a press on the enabled button that is not yet
// released, so the end of a stoppable part takes it before the grey.
class TFormProgress : public QDialog, public ProgressWindow {
    Q_OBJECT
public:
    explicit TFormProgress(QWidget* parent = nullptr);
    ~TFormProgress() override;

    void StartRun() override;
    void SetCancelEnabled(bool enabled) override;
    void ShowProgress() override;
    void HideProgress() override;
    bool IsProgressVisible() const override;
    bool Report(TProgressInfo info) override;
    bool StopPressed() const override;
    void PumpMessages() override;

    void BitBtnCancelClick();

    QProgressBar* ProgressBar = nullptr;
    QStatusBar* StatusBar = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    bool cancelRequested = false;
    double lastPercent = 0.0;
    uint32_t startTime = 0;

public slots:
    // Neither Escape nor the window manager may close the window in a run.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace kiln
