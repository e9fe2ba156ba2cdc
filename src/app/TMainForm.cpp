/*
 * Gives the main window its name, title and starting size, and stores the detected processor level
 * that CpuLevel() returns.
 */
#include "app/TMainForm.h"

#include "image/CpuFeatures.h"

namespace kiln {

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("TMainForm"));
    setWindowTitle(QStringLiteral("Panelwise"));
    DetectCpuFeatures(&cpuLevel_);
    resize(1024, 720);
}

} // namespace kiln
