/*
 * Finishes start-up once the other windows exist. FormCreate first makes sure the main window can
 * be seen, then runs the shell steps that set up the panels, and starts the timers last.
 */
#include "app/shell/TFormLast.h"

#include "app/mainwindow/TMainForm.h"
#include "app/shell/CDisplayList.h"
#include "app/shell/MainFormOwned.h"
#include "app/shell/ShellSteps.h"
#include "util/AppMessageBox.h"
#include "util/MessageCatalogue.h"

#include <QTimer>

namespace kiln {

namespace {
constexpr int kMsgResetWindowPositions = 7;
} // namespace

TFormLast::TFormLast(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormLast"));
    // Even a call to show() would put nothing on the screen.
    setAttribute(Qt::WA_DontShowOnScreen);
}

void TFormLast::FormCreate(TMainForm& main)
{
    CDisplayList displays;
    displays.Refresh();
    const QRect frame = main.frameGeometry();
    // The centre decides, not the corners: a frame at x = -300, 800 wide, has its centre at 100
    // and may hang partly off a display without a question.
    const int32_t centreX = frame.x() + frame.width() / 2;
    const int32_t centreY = frame.y() + frame.height() / 2;
    // The user is asked only when the centre is on no display.
    if (!displays.ContainsPoint(centreX, centreY)
        && AppMessageBox(nullptr, GetMessageText(kMsgResetWindowPositions), kIconInformation, kButtonsYesNo)
            == kResultYes) {
        main.MoveToPrimaryScreen();
        RunShellStep(main, TShellStep::ResetPanelPositions);
    }

    RunShellStep(main, TShellStep::ApplySelectedBrush);
    RunShellStep(main, TShellStep::SelectFirstTool);
    if (!IsTabletOpen(main.tablet.get()))
        RunShellStep(main, TShellStep::DisablePressureOptions);
    RunShellStep(main, TShellStep::RefreshGroupNames);

    main.TimerWatch->start();
    main.TimerTablet->start();
    main.TimerAnt->start();
    RunShellStep(main, TShellStep::StartPanelTimers);
}

} // namespace kiln
