// The snap panel driven through its cells and its button: which modes put
// a guide in force, the status text, the restart of a guide, the dimmed
// cells, and the record it edits being the one every page shares.
#include "app/panels/tools/TFormAlign.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "view/CMangaViewBCB.h"

#include "app/MainFormFixture.h"

#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

namespace kiln {
namespace {

class FormAlignTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->setGeometry(100, 80, 900, 600);
        main->show();
        test::CreateForms(*main, { "FormNavi", "FormAlign" });
        panel = qobject_cast<TFormAlign*>(main->FindForm("FormAlign"));
        ASSERT_NE(panel, nullptr);
    }
    TMDIChild* NewPage()
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, 420, 310, 600, 2, -1));
        return ActiveDocumentWindow(*main);
    }
    // x may fall between pixels, as a pen's press does.
    void Click(CBitmapWindow* box, double x)
    {
        const QPointF at(x, 9);
        QMouseEvent event(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(box, &event);
    }
    // The snap mode's cell in the brush row.
    void PickSnap(int mode) { Click(panel->PaintBoxBrush, (mode - 1) * TFormAlign::kCell + 4); }
    CMangaAlign& Align() { return *services.align; }

    TFormAlign* panel = nullptr;
};

TEST_F(FormAlignTest, ModesWithAGuideToPlaceEnableTheButtonOnlyWithAPage)
{
    struct Case {
        int mode;
        bool withoutPage;
        bool withPage;
    };
    // The curve ruler has no points yet, so it waits to be placed.
    const Case cases[] = { { 1, false, true }, { 2, false, false }, { 3, false, true }, { 4, false, true },
        { 5, false, true }, { 6, false, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PickSnap(c.mode);
        EXPECT_EQ(Align().GetSnapMode(), c.mode);
        EXPECT_EQ(panel->SpeedButtonBrush->isEnabled(), c.withoutPage);
    }
    ASSERT_NE(NewPage(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        PickSnap(c.mode);
        EXPECT_EQ(panel->SpeedButtonBrush->isEnabled(), c.withPage);
        EXPECT_EQ(Align().placing, c.mode == 6);
    }
    Click(panel->PaintBoxBrushOff, 3);
    EXPECT_EQ(Align().GetSnapMode(), 0);
    EXPECT_FALSE(Align().placing);
    EXPECT_FALSE(panel->SpeedButtonBrush->isEnabled());
}

TEST_F(FormAlignTest, CellsPickModesByTheirEighteenPixelColumns)
{
    Click(panel->PaintBoxBrush, 53);
    EXPECT_EQ(Align().GetSnapMode(), 3);
    Click(panel->PaintBoxShape, 36);
    EXPECT_EQ(Align().GetGuide(), 3);
    Click(panel->PaintBoxShape, 35);
    EXPECT_EQ(Align().GetGuide(), 2);
    // A pen's press on the last half pixel of either row rounds to the
    // first column past its cells, which picks nothing.
    Click(panel->PaintBoxShape, 3 * TFormAlign::kCell - 0.4);
    EXPECT_EQ(Align().GetGuide(), 2);
    Click(panel->PaintBoxBrush, 6 * TFormAlign::kCell - 0.4);
    EXPECT_EQ(Align().GetSnapMode(), 3);
    EXPECT_EQ(panel->StatusText(), QStringLiteral("画笔: 3D 透视 / 图形: 标尺(cm)"));
    PickSnap(1);
    Click(panel->PaintBoxShape, 0);
    EXPECT_EQ(panel->StatusText(), QStringLiteral("画笔: 平行线 / 图形: 网格"));
    Click(panel->PaintBoxShapeOff, 10);
    Click(panel->PaintBoxBrushOff, 10);
    EXPECT_EQ(Align().GetGuide(), 0);
    EXPECT_EQ(panel->StatusText(), QStringLiteral("画笔: off / 图形: off"));
}

TEST_F(FormAlignTest, TheButtonMakesTheGuideWaitToBePlacedAgain)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    PickSnap(4);
    Align().curvePoints = { { 3.0, 4.0 }, { 50.0, 7.0 }, { 90.0, 61.0 } };
    Align().constructCount = 2;
    ASSERT_TRUE(panel->SpeedButtonBrush->isEnabled());
    QTest::mouseClick(panel->SpeedButtonBrush, Qt::LeftButton);
    EXPECT_TRUE(Align().placing);
    EXPECT_TRUE(Align().curvePoints.empty());
    EXPECT_EQ(Align().constructCount, 0);
    EXPECT_FALSE(panel->SpeedButtonBrush->isEnabled());

    // The parallel guide starts again at the document point under the
    // view's centre, cut to whole pixels.
    window->view.CenterOn(301.7, 122.4);
    const DPoint centre = window->view.GetCenterDocPoint();
    PickSnap(1);
    ASSERT_TRUE(panel->SpeedButtonBrush->isEnabled());
    QTest::mouseClick(panel->SpeedButtonBrush, Qt::LeftButton);
    EXPECT_EQ(Align().parallelMarkX, static_cast<int32_t>(std::trunc(centre.x)));
    EXPECT_EQ(Align().parallelMarkY, static_cast<int32_t>(std::trunc(centre.y)));
    EXPECT_EQ(Align().GetSnapMode(), 1);
    EXPECT_TRUE(Align().placing);
    EXPECT_FALSE(panel->SpeedButtonBrush->isEnabled());

    // Horizontal and vertical has nothing to restart.
    PickSnap(2);
    panel->ResetGuide();
    EXPECT_FALSE(Align().placing);
}

TEST_F(FormAlignTest, OnlyTheCurrentModesCellKeepsItsFullIcon)
{
    PickSnap(2);
    const QImage chosen = panel->PaintBoxBrush->grab().toImage();
    PickSnap(5);
    const QImage other = panel->PaintBoxBrush->grab().toImage();
    // The cross of mode 2 runs through its cell's middle.
    const QPoint cross(TFormAlign::kCell + 9, 9);
    EXPECT_LT(qRed(chosen.pixel(cross)), 80);
    EXPECT_GT(qRed(other.pixel(cross)), qRed(chosen.pixel(cross)) + 20);
    const QPoint ring(4 * TFormAlign::kCell + 2, 9);
    EXPECT_LT(qRed(other.pixel(ring)), qRed(chosen.pixel(ring)));
}

TEST_F(FormAlignTest, ChangesFromElsewhereAreAppliedOnTheNotice)
{
    ASSERT_NE(NewPage(), nullptr);
    // What the shortcuts and the page's menu do: set the record, then ask
    // the panel to apply it.
    Align().SetSnapMode(5);
    Align().SetGuide(1);
    UpdatePanels(*main, RefreshSnapPanel);
    EXPECT_EQ(panel->StatusText(), QStringLiteral("画笔: 同心圆 / 图形: 网格"));
    EXPECT_TRUE(panel->SpeedButtonBrush->isEnabled());
    // Every page is made with the record the panel edits.
    EXPECT_EQ(ActiveDocumentWindow(*main)->engine->align, &Align());
}

// A snap key with the pen, or a guide key with a shape tool, shows its new
// mode on the panel at once: what the panel shows on its next refresh.
TEST_F(FormAlignTest, TheSnapAndGuideKeysShowOnThePanelAtOnce)
{
    ASSERT_NE(NewPage(), nullptr);
    struct Case {
        int toolButton;
        int key;
    } const cases[] = {
        { 0, '6' }, // the pen: concentric circles
        { 16, '3' }, // the rectangle selection: the centimetre ruler
    };
    for (const Case& c : cases) {
        services.toolMode.SelectToolButton(c.toolButton);
        const std::string before = panel->StatusText().toStdString();
        ClearKeyState();
        SetKeyDown(c.key, true);
        main->ProcessShortcutActions();
        ClearKeyState();
        const std::string shown = panel->StatusText().toStdString();
        EXPECT_NE(shown, before) << c.toolButton;
        UpdatePanels(*main, RefreshSnapPanel);
        EXPECT_EQ(panel->StatusText().toStdString(), shown) << c.toolButton;
    }
}

} // namespace
} // namespace kiln
