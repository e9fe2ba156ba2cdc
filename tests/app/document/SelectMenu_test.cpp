// Select > select all, deselect and Edit > Undo as a user meets them on a
// new page: the marching ants round the whole page come, go and come back.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"

#include "dialogs/TFormNew.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform/MessageBox.h"
#include "platform_qt/CBitmapWindow.h"
#include "view/CMangaView.h"

#include "app/MainFormFixture.h"
#include "app/NewPageOfSize.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kiln {
namespace {

// Picks menu items in a shown main window and judges the selection by counting pure black and
// white pixels along the page's edges in a grab of the canvas. Each grab first advances the ants
// by calling their timer handler, so no test waits for real time. The page corners are mapped
// through the view to find the edges, which means the whole page has to be in view. Counts are
// compared with one taken before anything was selected, since such pixels can be there without
// ants.
class SelectMenuTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        test::CreateForms(*main, { "FormNew" });
        main->resize(900, 700);
        main->show();
        QApplication::processEvents();
    }

    void Pick(const char* name, const char* menuName)
    {
        // Stands in for opening the menu, so that whatever updates the items on this signal has
        // run before the enabled state is read.
        emit main->mainMenu->Submenu(menuName)->aboutToShow();
        QAction* action = main->mainMenu->Item(name);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        QApplication::processEvents();
    }
    // File > New with a page of 600 x 400 pixels.
    TMDIChild* NewPage() { return test::NewPageOfSize(*main, "600", "400"); }
    // What the window shows after one tick of the ants timer.
    QImage Shown(TMDIChild& window)
    {
        main->TimerAntTimer();
        QApplication::processEvents();
        // One fixed pixel format, so the colour tests do not depend on what the grab delivers.
        return window.Canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Where a document point lies on the window, as the ants are placed.
    static QPoint OnWindow(const TMDIChild& window, double x, double y)
    {
        // The view's position is shifted by where the picture is presented on the canvas; the
        // casts drop the fraction.
        const DPoint p = window.view.DocToScreen(x, y);
        return QPoint(static_cast<int>(p.x) + window.view.presentX, static_cast<int>(p.y) + window.view.presentY);
    }
    // Ant pixels (pure black or white) on the four sides of the page.
    static int AntsOnBorder(const QImage& image, const TMDIChild& window)
    {
        const QPoint a = OnWindow(window, 0, 0);
        const QPoint b = OnWindow(window, window.engine->width, window.engine->height);
        // b lies one pixel past the page, so the last column and row are one back: a page shown
        // from 100 to 400 has x1 = 399.
        const int x0 = a.x(), y0 = a.y(), x1 = b.x() - 1, y1 = b.y() - 1;
        const auto ant = [&image](int x, int y) {
            // An edge outside the picture counts as no ants instead of being read out of range.
            if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
                return 0;
            // Drops the alpha byte, which would otherwise keep black from comparing equal to 0.
            const QRgb p = image.pixel(x, y) & 0xffffff;
            return p == 0 || p == 0xffffff ? 1 : 0;
        };
        int count = 0;
        // Both loops stay two pixels clear of the corners, so no corner is counted twice. An edge
        // 300 long gives 296 columns.
        for (int x = x0 + 2; x < x1 - 1; ++x)
            count += ant(x, y0) + ant(x, y1);
        for (int y = y0 + 2; y < y1 - 1; ++y)
            count += ant(x0, y) + ant(x1, y);
        return count;
    }
};

TEST_F(SelectMenuTest, SelectAllShowsAntsRoundThePageDeselectRemovesThemAndUndoBringsThemBack)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->engine->width, 600);
    Pick("ViewZoom50Item", "ViewItem");
    const QPoint a = OnWindow(*window, 0, 0);
    const QPoint b = OnWindow(*window, 600, 400);
    ASSERT_GE(a.x(), 0);
    ASSERT_GE(a.y(), 0);
    ASSERT_LE(b.x(), window->Canvas->width()) << "the whole page is in view";
    ASSERT_LE(b.y(), window->Canvas->height()) << "the whole page is in view";
    // The page's outline in window pixels: at 50 % it is 300 x 200, so side is 1000 and the ants
    // have to add more than 500.
    const int side = 2 * ((b.x() - a.x()) + (b.y() - a.y()));
    const int before = AntsOnBorder(Shown(*window), *window);

    Pick("SelectAllItem", "SelectItem");
    EXPECT_EQ(window->engine->GetActiveSelection()->state, 3);
    const QImage all = Shown(*window);
    // The picture is saved only when the variable names a folder; the checks do not depend on it.
    if (const char* folder = std::getenv("PW_SCREENSHOT_DIR"))
        all.save(QString::fromLocal8Bit(folder) + "/select-all.png");
    const int ants = AntsOnBorder(all, *window);
    EXPECT_GT(ants, before + side / 2) << "ants all the way round";

    Pick("SelectClearItem", "SelectItem");
    EXPECT_FALSE(window->engine->GetActiveSelection()->mask.HasAnyTile());
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Select (Clear)");
    EXPECT_LE(AntsOnBorder(Shown(*window), *window), before);

    Pick("EditUndoItem", "EditItem");
    // One undo takes back the deselect alone, so the select all before it is in force again.
    EXPECT_EQ(window->engine->GetActiveSelection()->state, 3);
    EXPECT_GT(AntsOnBorder(Shown(*window), *window), before + side / 2);

    // Inverse of everything: nothing selected, no ants, the item still works.
    Pick("SelectInverseItem", "SelectItem");
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Select (Inverse)");
    EXPECT_LE(AntsOnBorder(Shown(*window), *window), before);
}

TEST_F(SelectMenuTest, WithoutAPageTheItemsDoNothing)
{
    emit main->mainMenu->Submenu("SelectItem")->aboutToShow();
    // Triggered without Pick, which insists on an enabled item. QAction ignores a trigger while
    // disabled, so this holds whether the items are greyed out or do nothing by themselves.
    for (const char* name : { "SelectAllItem", "SelectClearItem", "SelectInverseItem" })
        main->mainMenu->Item(name)->trigger();
    EXPECT_EQ(ActiveDocumentWindow(*main), nullptr);
}

} // namespace
} // namespace kiln
