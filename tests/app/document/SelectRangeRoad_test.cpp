// The selection dialogs as a user meets them: a red and a black stroke,
// the colour-range tool clicked on the red one brings up "色彩范围" with the
// red stroke white in its preview, and OK runs the ants round the red
// stroke alone; Select > "显示设置(&V)..." stores the colours and the
// opacities the dialog was left with, held to 16 .. 240.
#include "app/document/TFormSelectRange.h"

#include "dialogs/TFormSelectMode.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"

#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "app/mainwindow/PanelRequests.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace kiln {
namespace {

constexpr int32_t kRedY = 100, kBlackY = 300;

class SelectRangeRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormSelectRange", "FormSelectMode" });
    }
    void Click(TMDIChild& window, double x, double y)
    {
        QWidget* canvas = window.Canvas;
        const QPoint at = OnWindow(window, x, y);
        Send(canvas,
            QMouseEvent(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {}));
        ticks += 30;
        Send(canvas,
            QMouseEvent(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {}));
        QApplication::processEvents();
    }
    // Pixels that differ between two pictures of the window in the rows
    // of page y - 20 .. y + 20 along the strokes.
    int Changed(const TMDIChild& window, const QImage& a, const QImage& b, int32_t y) const
    {
        int n = 0;
        for (int32_t py = y - 20; py <= y + 20; ++py)
            for (int32_t px = 60; px <= 540; ++px) {
                const QPoint p = OnWindow(window, px + 0.5, py + 0.5);
                n += a.pixel(p) != b.pixel(p);
            }
        return n;
    }
};

TEST_F(SelectRangeRoadTest, TheRangeOfARedStrokeBecomesTheSelection)
{
    test::NewPageOfSize(*main, "600", "400", 2);
    Pick("ViewZoom100Item", "ViewItem");
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    services.control->SetForeColor(0xffff0000);
    Drag(*window, OnWindow(*window, 100, kRedY), QPoint(30, 0));
    services.control->SetForeColor(0xff000000);
    Drag(*window, OnWindow(*window, 100, kBlackY), QPoint(30, 0));
    ASSERT_EQ(window->undo.GetCount(), 2);
    auto* form = qobject_cast<TFormSelectRange*>(main->FindForm("FormSelectRange"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->isHidden());

    ASSERT_TRUE(services.toolMode.SelectToolButton(21));
    ASSERT_TRUE(services.toolMode.IsSelectRange());
    Click(*window, 280, kRedY);
    ASSERT_FALSE(form->isHidden()) << "the first pick brings the window up";
    EXPECT_EQ(form->windowTitle().toStdString(), "色彩范围");
    // 600 x 400 shows as 240 x 160 at (0, 40): 0.4 of a page pixel.
    const QImage preview = form->PaintBox->grab().toImage();
    const auto shown = [&](int32_t x, int32_t y) { return preview.pixel(x * 2 / 5, 40 + y * 2 / 5); };
    EXPECT_GE(qRed(shown(280, kRedY)), 250) << "the red stroke shows white";
    EXPECT_GT(qGreen(shown(280, kRedY)), 200);
    EXPECT_EQ(shown(280, kBlackY) | 0xff000000u, 0xff000000u) << "the black one does not";
    EXPECT_EQ(shown(280, 200) | 0xff000000u, 0xff000000u);
    SaveScreenshot(form->grab().toImage(), "select-range-window");

    // Ants alone: the tint over the unselected area would change every
    // pixel round the black stroke too.
    if (services.system->selectIndicator == 3)
        Pick("SelectColorItem", "SelectItem");
    ASSERT_EQ(services.system->selectIndicator, 1);
    const QImage before = Shown(*window);
    QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    EXPECT_TRUE(form->isHidden());
    ASSERT_EQ(window->undo.GetCount(), 3);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Select (Range)");
    const CMangaSelect& s = *window->engine->GetActiveSelection();
    EXPECT_EQ(s.mask.GetPixel(280, kRedY), 255);
    EXPECT_EQ(s.mask.GetPixel(280, kBlackY), 0);
    const QImage after = Shown(*window);
    SaveScreenshot(after, "select-range-ants");
    EXPECT_GT(Changed(*window, before, after, kRedY), 100) << "ants round the red stroke";
    EXPECT_EQ(Changed(*window, before, after, kBlackY), 0) << "none round the black one";
}

// The range a rectangle drag shows in the status bar goes once Select >
// inverse, none or all makes another selection: the position shows again.
TEST_F(SelectRangeRoadTest, TheStatusRangeOfADragGoesAfterAWholeSelectionCommand)
{
    for (const char* item : { "SelectInverseItem", "SelectClearItem", "SelectAllItem" }) {
        // A page of its own: a drag inside a selection would move it.
        test::NewPageOfSize(*main, "600", "400", 2);
        Pick("ViewZoom100Item", "ViewItem");
        TMDIChild* window = ActiveDocumentWindow(*main);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(services.toolMode.SelectToolButton(16)); // rectangle selection
        Drag(*window, OnWindow(*window, 130, 70), QPoint(9, 5));
        const std::string range = window->StatusPanelText(4).toStdString();
        ASSERT_EQ(range.rfind("范围 ( 130, 70 ) - ( 238, 130 )", 0), 0u) << item << ": " << range;
        Pick(item, "SelectItem");
        EXPECT_EQ(window->StatusPanelText(4).toStdString(), "位置 ( 238, 130 )") << item;
    }
}

// The dialog opens on the settings; OK stores what it was left with, the
// opacities rounded and held to 16 .. 240; Cancel stores nothing. Either
// way the refresh of a menu command follows.
TEST_F(SelectRangeRoadTest, DisplaySettingsStoreTheDialogsValues)
{
    CMangaSystem& system = *services.system;
    system.SetOverlayColors(0xff0000ff, 96, 0xffff0000, 120);
    ASSERT_TRUE(Enabled("SelectSettingItem", "SelectItem"));
    const auto answer = [this](bool ok, double alpha, double alpha2, std::string* labels) {
        QTimer::singleShot(0, [=, this] {
            auto* dialog = qobject_cast<TFormSelectMode*>(main->FindForm("FormSelectMode"));
            ASSERT_NE(dialog, nullptr);
            *labels = dialog->LabelAlpha->text().toStdString() + " " + dialog->LabelAlpha2->text().toStdString();
            dialog->bars[0].SetValue(0, alpha);
            dialog->bars[1].SetValue(0, alpha2);
            dialog->emphasisColor = 0xff10e020;
            dialog->quickMaskColor = 0xff3040a0;
            QTest::mouseClick(ok ? dialog->BitBtnOk : dialog->BitBtnCancel, Qt::LeftButton);
        });
        Pick("SelectSettingItem", "SelectItem");
    };
    std::string labels;
    QSignalSpy refreshed(&services.notices, &DocumentNotifier::historyChanged);
    answer(false, 250, 3, &labels);
    EXPECT_EQ(refreshed.count(), 1) << "Cancel refreshes too";
    EXPECT_EQ(labels, "96 120");
    EXPECT_EQ(system.SelectColorAlpha, 96);
    EXPECT_EQ(system.SelectColorValue, 0xff0000ffu);
    EXPECT_EQ(system.QuickMaskAlpha, 120);
    EXPECT_EQ(system.QuickMaskColor, 0xffff0000u);

    answer(true, 250, 3, &labels);
    EXPECT_EQ(labels, "96 120") << "filled afresh from the settings";
    EXPECT_EQ(system.SelectColorAlpha, 240);
    EXPECT_EQ(system.SelectColorValue, 0xff10e020u);
    EXPECT_EQ(system.QuickMaskAlpha, 16);
    EXPECT_EQ(system.QuickMaskColor, 0xff3040a0u);

    answer(true, 128.7, 17.3, &labels);
    EXPECT_EQ(labels, "240 16");
    EXPECT_EQ(system.SelectColorAlpha, 129);
    EXPECT_EQ(system.QuickMaskAlpha, 17);
    EXPECT_EQ(refreshed.count(), 3);
}

} // namespace
} // namespace kiln
