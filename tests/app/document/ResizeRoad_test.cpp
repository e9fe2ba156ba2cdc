// The canvas size as a user changes it: a stroke drawn near the left edge
// of a new 800 x 600 page, Edit > "画布大小(&S)...", 1600 typed as the
// width about the centre, OK and OK to the enlargement question; the page
// is 1600 x 600 with the stroke moved into the middle, and Edit > Undo lays
// it back.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"

#include "dialogs/TFormResize2.h"
#include "dialogs/TImageBox.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "view/CMangaView.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class ResizeRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormResize2" });
    }
};

TEST_F(ResizeRoadTest, WiderCanvasAboutTheCentreAndUndo)
{
    test::NewPageOfSize(*main, "800", "600");
    Pick("ViewZoom50Item", "ViewItem");
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    Drag(*window, OnWindow(*window, 30, 200), QPoint(0, 8));
    const uint32_t ink = window->engine->PickLayerColor(30, 290);
    ASSERT_NE(ink, window->engine->PickLayerColor(300, 290));

    auto* form = qobject_cast<TFormResize2*>(main->FindForm("FormResize2"));
    ASSERT_NE(form, nullptr);
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(form->isVisible());
        EXPECT_EQ(form->EditWidth->text().toStdString(), "800");
        form->EditWidth->selectAll();
        QTest::keyClicks(form->EditWidth, QStringLiteral("1600"));
        QTest::mouseClick(form->PaintBox, Qt::LeftButton, {}, QPoint(30, 30));
        if (const char* folder = std::getenv("PW_SCREENSHOT_DIR"))
            form->grab().save(QString::fromLocal8Bit(folder) + "/resize-dialog.png");
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    ASSERT_TRUE(Enabled("EditResizeItem", "EditItem"));
    Pick("EditResizeItem", "EditItem");
    ASSERT_EQ(boxes.asked.size(), 1u) << "the enlargement question";
    EXPECT_EQ(window->engine->width, 1600);
    EXPECT_EQ(window->engine->height, 600);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Resize");
    EXPECT_EQ(window->StatusPanelText(1).toStdString(), "1600 * 600 pixel");
    // 400 new columns on each side: the stroke now runs down x = 430.
    EXPECT_EQ(window->engine->PickLayerColor(430, 290), ink);
    EXPECT_NE(window->engine->PickLayerColor(30, 290), ink);
    Pick("ViewZoom25Item", "ViewItem");
    SaveScreenshot(main->grab().toImage(), "resize-wider");

    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(window->engine->width, 800);
    EXPECT_EQ(window->engine->height, 600);
    EXPECT_EQ(window->engine->PickLayerColor(30, 290), ink);
}

} // namespace
} // namespace kiln
