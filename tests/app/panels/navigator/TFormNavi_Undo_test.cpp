// The navigator's undo and redo buttons as the user meets them: shown
// enabled only when there is a step to take that way, with the step's
// caption beside them, and a press taking the step on the canvas.
#include "app/panels/navigator/TFormNavi.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"

#include "app/MenuRoad.h"

#include <QToolButton>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class NaviUndoTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormNavi" });
        navi = qobject_cast<TFormNavi*>(main->FindForm("FormNavi"));
        ASSERT_NE(navi, nullptr);
    }
    void Tick()
    {
        main->TimerWatchTimer();
        QApplication::processEvents();
    }
    // The two buttons and the two captions, as one line to compare.
    std::string Buttons() const
    {
        return std::string(navi->ToolButtonUndo->isEnabled() ? "undo" : "-") + " "
            + (navi->ToolButtonRedo->isEnabled() ? "redo" : "-") + " [" + navi->StatusPanelText(0).toStdString() + "|"
            + navi->StatusPanelText(1).toStdString() + "]";
    }
    void Press(QToolButton* button)
    {
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseRelease(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    TFormNavi* navi = nullptr;
};

TEST_F(NaviUndoTest, UndoButtonIsOffWithNothingToUndoAndAPressTakesTheStepOnTheCanvas)
{
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    Tick();
    EXPECT_EQ(Buttons(), "- - [|]");
    const int blank = test::CountDark(Shown(*window));
    // A press on the switched-off button changes nothing.
    Press(navi->ToolButtonUndo);
    EXPECT_FALSE(window->engine->modified);

    const QPoint centre(window->Canvas->width() / 2, window->Canvas->height() / 2);
    Drag(*window, centre - QPoint(90, 30), QPoint(12, 5));
    Tick();
    const std::string stroke = "Brush (" + window->engine->GetActiveLayer()->prop.name + ")";
    EXPECT_EQ(Buttons(), "undo - [<< " + stroke + "|]");
    const int drawn = test::CountDark(Shown(*window));
    ASSERT_GT(drawn, blank + 20);

    // Undone: only redo is left, and the stroke is gone from the screen.
    Press(navi->ToolButtonUndo);
    EXPECT_EQ(Buttons(), "- redo [|>> " + stroke + "]");
    EXPECT_EQ(test::CountDark(Shown(*window)), blank);
    // Nothing to undo now, but something to redo: the undo button stays off
    // and a press on it leaves the page as it is.
    Press(navi->ToolButtonUndo);
    EXPECT_EQ(Buttons(), "- redo [|>> " + stroke + "]");
    EXPECT_EQ(test::CountDark(Shown(*window)), blank);

    Press(navi->ToolButtonRedo);
    EXPECT_EQ(Buttons(), "undo - [<< " + stroke + "|]");
    EXPECT_EQ(test::CountDark(Shown(*window)), drawn);
}

// A stroke on a layer whose name is a megabyte long shows a bounded part of
// its caption beside each button: the first 199 characters and "…".
TEST_F(NaviUndoTest, AStepOnALayerWithAVeryLongNameShowsTheStartOfItsCaption)
{
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    std::string name;
    for (int i = 0; i < 350000; ++i)
        name += "长";
    window->engine->GetActiveLayer()->prop.name = name + "end";
    const QPoint centre(window->Canvas->width() / 2, window->Canvas->height() / 2);
    Drag(*window, centre - QPoint(90, 30), QPoint(12, 5));
    Tick();
    // "Brush (" and 192 characters of the name.
    const std::string shown = "Brush (" + name.substr(0, 192 * 3) + "…";
    EXPECT_EQ(Buttons(), "undo - [<< " + shown + "|]");
    Press(navi->ToolButtonUndo);
    EXPECT_EQ(Buttons(), "- redo [|>> " + shown + "]");
}

} // namespace
} // namespace kiln
