// Turning the page as a user does: a stroke drawn near the left edge of a
// new 800 x 600 page, Edit > "图像旋转(&K)" > "90 度（顺时针）(&R)"; the page
// stands 600 x 800 with the stroke near its top, and Edit > Undo lays it
// back.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "view/CMangaView.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr uint32_t kWhite = 0xffffffffu;

class RotateRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew" });
    }
};

TEST_F(RotateRoadTest, QuarterTurnStandsThePageUpAndUndoLaysItBack)
{
    test::NewPageOfSize(*main, "800", "600");
    // At 50 % the whole page fits the window.
    Pick("ViewZoom50Item", "ViewItem");
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    // Down the page at x = 30, from y = 200 to about 390.
    Drag(*window, OnWindow(*window, 30, 200), QPoint(0, 8));
    ASSERT_EQ(window->undo.GetCount(), 1);
    ASSERT_NE(window->engine->PickLayerColor(30, 290), kWhite);

    ASSERT_TRUE(Enabled("EditRotateRightItem", "EditItem"));
    Pick("EditRotateRightItem", "EditItem");
    EXPECT_EQ(window->engine->width, 600);
    EXPECT_EQ(window->engine->height, 800);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Rotate (Right)");
    EXPECT_EQ(window->StatusPanelText(1).toStdString(), "600 * 800 pixel");
    // Canvas (x, y) went to (599 - y, x): the stroke lies along row 30.
    EXPECT_NE(window->engine->PickLayerColor(599 - 290, 30), kWhite);
    EXPECT_EQ(window->engine->PickLayerColor(30, 290), kWhite);
    if (const char* folder = std::getenv("PW_SCREENSHOT_DIR"))
        main->grab().save(QString::fromLocal8Bit(folder) + "/rotate-right.png");

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(window->engine->width, 800);
    EXPECT_EQ(window->engine->height, 600);
    EXPECT_EQ(window->StatusPanelText(1).toStdString(), "800 * 600 pixel");
    EXPECT_NE(window->engine->PickLayerColor(30, 290), kWhite);
}

} // namespace
} // namespace kiln
