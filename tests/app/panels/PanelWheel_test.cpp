// Every floating panel hands a wheel turn over it to the active page, which
// zooms in or out by it: the panels are made through the program's own
// form table, and the turn goes to each panel's window as the window
// system would deliver it.
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"

#include "app/MainFormFixture.h"

#include <QApplication>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <string>

namespace kiln {
namespace {

class PanelWheelTest : public test::MainFormSuite { };

TEST_F(PanelWheelTest, AWheelTurnOverEveryPanelZoomsThePage)
{
    main = test::MakeScratchMainForm(scratch, services);
    main->setGeometry(100, 80, 900, 600);
    main->show();
    const char* const panels[] = { "FormNavi", "FormLayer", "FormObject", "FormColor", "FormPalette", "FormToolbar",
        "FormControl", "FormBrush", "FormBrushControl", "FormObjectFiller" };
    for (const char* name : panels)
        test::CreateForms(*main, { name });
    ASSERT_TRUE(NewDocumentWithPresets(services, 400, 300, 600, 2, -1));
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    bool in = true;
    for (const char* name : panels) {
        QWidget* panel = main->FindForm(name);
        ASSERT_NE(panel, nullptr) << name;
        const double before = window->view.Info().Zoom();
        const QPointF at(12, 9);
        QWheelEvent turn(at, panel->mapToGlobal(at), QPoint(), QPoint(0, in ? -120 : 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(panel, &turn);
        if (in)
            EXPECT_GT(window->view.Info().Zoom(), before) << name;
        else
            EXPECT_LT(window->view.Info().Zoom(), before) << name;
        in = !in;
    }
}

} // namespace
} // namespace kiln
