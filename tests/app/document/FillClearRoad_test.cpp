// Edit > Fill and Edit > Clear as a user meets them on a new page: with
// everything selected the page turns black, the clear shows the empty page
// again, and Edit > Undo brings the black back.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform_qt/CBitmapWindow.h"
#include "view/CMangaView.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class FillClearRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew" });
    }
    // The share of dark pixels on the page as shown, three pixels in from
    // its edges (where the ants run).
    static double DarkShare(const QImage& image, const TMDIChild& window)
    {
        const QPoint a = OnWindow(window, 0, 0), b = OnWindow(window, window.engine->width, window.engine->height);
        int dark = 0, all = 0;
        for (int y = a.y() + 3; y < b.y() - 3; ++y)
            for (int x = a.x() + 3; x < b.x() - 3; ++x) {
                dark += qGray(image.pixel(x, y)) < 64;
                ++all;
            }
        return all ? double(dark) / all : 0.0;
    }
    // Each key action waits out the 150 ms throttle of the one before.
    void PickAction(const char* name)
    {
        ticks += 200;
        Pick(name, "EditItem");
    }
};

TEST_F(FillClearRoadTest, FillTurnsTheSelectedPageBlackClearEmptiesItAndUndoBringsTheBlackBack)
{
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400");
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom50Item", "ViewItem");
    const QPoint far = OnWindow(*window, 600, 400);
    ASSERT_LE(far.x(), window->Canvas->width()) << "the whole page is in view";
    ASSERT_LE(far.y(), window->Canvas->height()) << "the whole page is in view";
    EXPECT_LT(DarkShare(Shown(*window), *window), 0.01);

    Pick("SelectAllItem", "SelectItem");
    PickAction("EditFillItem");
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Fill (Selected)");
    const QImage black = Shown(*window);
    SaveScreenshot(black, "fill-selected");
    EXPECT_GT(DarkShare(black, *window), 0.99);

    PickAction("EditClearItem");
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Clear (Selected)");
    const QImage cleared = Shown(*window);
    SaveScreenshot(cleared, "clear-selected");
    EXPECT_LT(DarkShare(cleared, *window), 0.01);

    Pick("EditUndoItem", "EditItem");
    EXPECT_GT(DarkShare(Shown(*window), *window), 0.99);
}

} // namespace
} // namespace kiln
