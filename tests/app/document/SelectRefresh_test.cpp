// The selection commands as the canvas shows them: with the selection shown
// in colour at half size (drawn from the selection's reduced levels), what
// the window shows after each command is what it shows once those levels
// are built afresh, so no command leaves a part of the old selection on the
// screen by refreshing too little of them.
#include "app/document/TMDIChild.h"

#include "dialogs/TFormSelectWidth.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class SelectRefreshTest : public test::MenuRoadSuite {
protected:
    // The next width dialog answered with width and OK.
    void AnswerWidth(const char* width)
    {
        QTimer::singleShot(0, [this, width] {
            auto* dialog = main->findChild<TFormSelectWidth*>(QStringLiteral("FormSelectExtend"));
            ASSERT_NE(dialog, nullptr);
            dialog->Edit->selectAll();
            QTest::keyClicks(dialog->Edit, QString::fromLatin1(width));
            QTest::mouseClick(dialog->BitBtnOk, Qt::LeftButton);
        });
    }
};

TEST_F(SelectRefreshTest, EachCommandRefreshesAllOfTheSelectionItChanged)
{
    StartMainWindow({ "FormNew", "FormSelectExtend" });
    TMDIChild* window = test::NewPageOfSize(*main, "600", "400", 2);
    ASSERT_NE(window, nullptr);
    // The selection in colour, without ants, which the timer would redraw.
    Pick("SelectColorItem", "SelectItem");
    Pick("SelectAntsItem", "SelectItem");
    ASSERT_EQ(services.system->selectIndicator, 2);
    window->ZoomTo(0.5);
    // Ink in an L at the left for the layer commands.
    CMangaLayer& layer = *window->engine->GetActiveLayer();
    for (int32_t y = 60; y < 300; ++y)
        for (int32_t x = 30; x < (y < 260 ? 70 : 250); ++x)
            layer.pixels32.SetPixel(x, y, 0xFF000000u);
    // A ring of selection off the L, so that the first command has an old
    // selection to take off the screen.
    CMangaSelect& selection = *window->engine->GetActiveSelection();
    for (int32_t y = 150; y < 350; ++y)
        for (int32_t x = 380; x < 560; ++x)
            if (x < 400 || x >= 540 || y < 170 || y >= 330)
                selection.mask.SetPixel(x, y, 255);
    selection.state = 1;
    const auto afresh = [&] {
        selection.RebuildMipmap();
        window->engine->SetAllDirty();
        window->RedrawDocument();
        return test::ShownCanvas(*window);
    };
    const QImage ring = afresh();

    struct Step {
        const char* command;
        const char* width; // for a command with a width dialog
    };
    const Step steps[] = { { "SelectConvertItem", nullptr }, { "SelectShrinkItem", "12" },
        { "SelectRectItem", nullptr }, { "SelectInverseItem", nullptr }, { "SelectClearItem", nullptr },
        { "SelectAllItem", nullptr }, { "SelectClearItem", nullptr }, { "SelectConvertAddItem", nullptr } };
    for (const Step& step : steps) {
        if (step.width)
            AnswerWidth(step.width);
        Pick(step.command, "SelectItem");
        const QImage shown = test::ShownCanvas(*window);
        const QImage truth = afresh();
        EXPECT_TRUE(shown == truth) << step.command;
        if (shown != truth)
            SaveScreenshot(shown, step.command);
    }
    EXPECT_NE(afresh(), ring) << "the selection shows in colour";
}

} // namespace
} // namespace kiln
