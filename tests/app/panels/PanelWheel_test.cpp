// Every floating panel hands a wheel turn over it to the active page, which
// zooms in or out by it: the panels are made through the program's own
// form table, and the turn goes to each panel's window as the window
// system would deliver it.
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"

#include "app/MainFormFixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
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

// The lists and boxes inside the panels that would take a wheel turn for
// themselves hand it to their panel, and so to the page: the box keeps its
// item or tick, and the page zooms.
TEST_F(PanelWheelTest, AWheelTurnOverAPanelsBoxZoomsThePageAndLeavesTheBox)
{
    main = test::MakeScratchMainForm(scratch, services);
    main->setGeometry(100, 80, 900, 600);
    main->show();
    test::CreateForms(*main, { "FormLayer", "FormBrush" });
    ASSERT_TRUE(NewDocumentWithPresets(services, 400, 300, 600, 2, -1));
    // The panels take up the new page as the watch timer finds it.
    QApplication::processEvents();
    main->TimerWatchTimer();
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    struct Case {
        const char* panel;
        const char* box;
    } cases[] = {
        { "FormLayer", "ComboBoxMode" },
        { "FormLayer", "CheckBoxProtect" },
        { "FormLayer", "CheckBoxLock" },
        { "FormBrush", "ComboBoxTexture" },
        { "FormBrush", "ComboBoxBrush" },
    };
    bool in = true;
    for (const Case& c : cases) {
        QWidget* panel = main->FindForm(c.panel);
        ASSERT_NE(panel, nullptr) << c.panel;
        auto* box = panel->findChild<QWidget*>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr) << c.box;
        const auto state = [box] {
            if (const auto* combo = qobject_cast<const QComboBox*>(box))
                return combo->currentIndex();
            return static_cast<int>(qobject_cast<const QAbstractButton*>(box)->isChecked());
        };
        if (auto* combo = qobject_cast<QComboBox*>(box)) {
            ASSERT_GE(combo->count(), 3) << c.box << ": room to turn either way";
            combo->setCurrentIndex(1);
        }
        const int before = state();
        const double zoom = window->view.Info().Zoom();
        const QPointF at(6, 5);
        QWheelEvent turn(at, box->mapToGlobal(at), QPoint(), QPoint(0, in ? -120 : 120), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &turn);
        if (in)
            EXPECT_GT(window->view.Info().Zoom(), zoom) << c.box;
        else
            EXPECT_LT(window->view.Info().Zoom(), zoom) << c.box;
        EXPECT_EQ(state(), before) << c.box;
        in = !in;
    }
}

} // namespace
} // namespace kiln
