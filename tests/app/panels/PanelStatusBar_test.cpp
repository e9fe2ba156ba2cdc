// The panels of a real start keep their status bar along the bottom edge,
// as wide as the panel, whatever size the user drags them to.
#include "app/mainwindow/TMainForm.h"

#include "app/MenuRoad.h"

#include <QStatusBar>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class PanelStatusBarTest : public test::MenuRoadSuite { };

TEST_F(PanelStatusBarTest, EveryPanelsStatusBarFollowsTheBottomEdgeWhenResized)
{
    StartMainWindow({});
    // Each panel its status bar under its own name: the layer panel keeps
    // its bar inside its client area, below the menu.
    const char* const panels[]
        = { "FormBrush", "FormBrushControl", "FormLayer", "FormObject", "FormObjectFiller", "FormNavi", "FormPalette" };
    // Shown first, as a user has them: a panel's first showing lays the
    // panels placed by default out again.
    for (const char* name : panels) {
        ASSERT_NE(main->FindForm(name), nullptr) << name;
        main->FindForm(name)->show();
    }
    QApplication::processEvents();
    // Wider than tall, then taller than wide, both changed.
    const QSize sizes[] = { QSize(330, 270), QSize(250, 410) };
    for (const char* name : panels) {
        QWidget* form = main->FindForm(name);
        const auto* bar = form->findChild<QStatusBar*>();
        ASSERT_NE(bar, nullptr) << name;
        for (const QSize& size : sizes) {
            form->resize(size);
            // The fill panel's own timer hides it while no object with a
            // filler is active, and a hidden panel takes its new size only
            // when it shows again: shown, as the user would see it.
            form->show();
            QApplication::processEvents();
            ASSERT_EQ(form->size(), size) << name << ": the panel takes the size";
            const QRect placed(bar->mapTo(form, QPoint(0, 0)), bar->size());
            EXPECT_GT(bar->height(), 0) << name;
            EXPECT_EQ(placed, QRect(0, size.height() - bar->height(), size.width(), bar->height()))
                << name << " at " << size.width() << " x " << size.height();
        }
    }
}

} // namespace
} // namespace kiln
