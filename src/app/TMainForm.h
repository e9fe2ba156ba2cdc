#pragma once
#include <QMainWindow>

namespace kiln {

// The main window. For now it only carries the title; menus, panels and the
// document area arrive with the shell.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    // The processor level found when the window was created.
    int CpuLevel() const { return cpuLevel_; }

private:
    int cpuLevel_ = 0;
};

} // namespace kiln
