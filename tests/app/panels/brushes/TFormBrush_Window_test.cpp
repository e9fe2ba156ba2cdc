// The brush window as a window: its first place and its settings, the page
// that follows the tool, the layout of both pages, the list under the mouse
// and the wheel, the hover poll and the Window menu's item.
#include "app/panels/brushes/TFormBrush.h"
#include "brush/CBrushInfo.h"
#include "brush/TBrushType.h"

#include "app/panels/brushes/IBrushDesigner.h"
#include "app/panels/brushes/TFormBrushDesign.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/WindowCalls.h"
#include "lists/CMangaBrushListView.h"
#include "lists/CMangaTextureView.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "util/CConfigFile.h"
#include "view/CMangaViewInfo.h"

#include "app/CaptionLog.h"
#include "app/MenuRoad.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kiln {
namespace {

using test::OpenChangedTransform;

class BrushWindowTest : public test::MenuRoadSuite {
protected:
    void Start()
    {
        StartMainWindow({ "FormNew", "FormBrush" });
        form = qobject_cast<TFormBrush*>(main->FindForm("FormBrush"));
        ASSERT_NE(form, nullptr);
    }
    QWidget* Client() const { return form->findChild<QWidget*>(QStringLiteral("ClientArea")); }
    // A left or right press and release on the list at a client point.
    void Click(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPoint at(x, y);
        Send(Client(), QMouseEvent(QEvent::MouseButtonPress, at, Client()->mapToGlobal(at), button, button, {}));
        Send(
            Client(), QMouseEvent(QEvent::MouseButtonRelease, at, Client()->mapToGlobal(at), button, Qt::NoButton, {}));
    }
    void Move(int x, int y)
    {
        const QPoint at(x, y);
        Send(Client(), QMouseEvent(QEvent::MouseMove, at, Client()->mapToGlobal(at), Qt::NoButton, {}, {}));
    }
    // The client point of list row i.
    QPoint Row(int i) const { return QPoint(60, form->brushList->top + 20 * i + 8); }
    // A program brush of that name running the script text from bs/<name>.bs,
    // put in as row 1 of group 0 after the first pen, which is selected;
    // its parameters start empty.
    CBrushInfo& InsertProgramBrush(const std::string& name, const std::string& script)
    {
        WriteScript(name, script);
        std::vector<CBrushInfo>& group = form->brushGroups[0];
        EXPECT_GE(group.size(), 2u);
        CBrushInfo brush = group[0];
        brush.type = kBrushProgram;
        brush.name = name;
        brush.file = name + ".bs";
        brush.property = {};
        group.insert(group.begin() + 1, brush);
        form->brushList->Select(0);
        return group[1];
    }
    void WriteScript(const std::string& name, const std::string& script) const
    {
        std::ofstream(main->settingsFolder + "bs/" + name + ".bs", std::ios::binary) << script;
    }
    void SetTool(uint8_t kind, uint8_t brushMode = 0, uint8_t selectMode = 0)
    {
        services.toolMode.kind = kind;
        services.toolMode.brushMode = brushMode;
        services.toolMode.selectMode = selectMode;
    }

    TFormBrush* form = nullptr;
};

TEST_F(BrushWindowTest, FirstStartPlacesTheWindowAboveTheObjectPanelsPlace)
{
    Start();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->visibleFlag);
    EXPECT_EQ(form->width(), 212);
    EXPECT_EQ(form->height(), 220);
    EXPECT_EQ(form->page, 0);
    EXPECT_EQ(form->brushList->GetViewMode(), 1);
    EXPECT_EQ(form->PanelBrush->height(), 80);
    EXPECT_EQ(form->PanelTexture->height(), 24);
    EXPECT_EQ(form->brushList->top, 80);
    EXPECT_EQ(form->LabelBrushName->text().toStdString(), "钢笔");
    EXPECT_TRUE(std::filesystem::is_directory(main->settingsFolder + "bs"));

    // Closing the window only hides it, and it is not wanted back.
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->visibleFlag);
    CConfigFile config;
    form->SaveSettings(config);
    bool visible = true;
    EXPECT_TRUE(config.GetBool("BrushWindow", "Visible", visible));
    EXPECT_FALSE(visible);
}

TEST_F(BrushWindowTest, SettingsKeepOnlyTheirAcceptedValues)
{
    const struct {
        bool hasVisible;
        bool visible;
        int brushMode, patternMode;
        bool shown;
        int expectBrush, expectPattern;
    } cases[] = {
        { false, false, 2, 5, true, 1, 2 },
        { true, false, 0, 1, false, 0, 1 },
        { true, true, 1, 0, true, 1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brushMode);
        services.config.SetInt("BrushWindow", "Left", 33);
        services.config.SetInt("BrushWindow", "Top", 144);
        services.config.SetInt("BrushWindow", "Width", 250);
        services.config.SetInt("BrushWindow", "Height", 310);
        if (c.hasVisible)
            services.config.SetBool("BrushWindow", "Visible", c.visible);
        services.config.SetInt("BrushWindow", "BrushViewMode", c.brushMode);
        services.config.SetInt("BrushWindow", "PatternViewMode", c.patternMode);
        services.config.SetInt("BrushWindow", "TreeWidth", 61);
        services.config.SetBool("BrushWindow", "BrushPreview", false);
        main.reset();
        Start();
        EXPECT_EQ(form->isVisible(), c.shown);
        EXPECT_EQ(form->brushList->GetViewMode(), c.expectBrush);
        EXPECT_EQ(form->textureView->GetViewMode(), c.expectPattern);
        EXPECT_EQ(form->treeWidth, 61);
        EXPECT_EQ(form->PanelBrush->height(), 24);
        EXPECT_EQ(form->brushList->top, 24);
        EXPECT_EQ(form->size(), QSize(250, 310));

        CConfigFile saved;
        form->SaveSettings(saved);
        int32_t n = 0;
        EXPECT_TRUE(saved.GetInt("BrushWindow", "BrushViewMode", n));
        EXPECT_EQ(n, c.expectBrush);
        EXPECT_TRUE(saved.GetInt("BrushWindow", "Width", n));
        EXPECT_EQ(n, 250);
    }
}

TEST_F(BrushWindowTest, ThePageFollowsTheTool)
{
    Start();
    const struct {
        uint8_t kind, brushMode, selectMode;
        int page;
        bool laidOut;
    } cases[] = {
        { TMangaToolMode::kSelect, 0, kSelectRectSub, 1, true },
        { TMangaToolMode::kSelect, 0, kSelectPenSub, 0, true },
        { TMangaToolMode::kBrush, kStampSub, 0, 1, true },
        { TMangaToolMode::kGradation, kStampSub, 0, 1, false },
        { TMangaToolMode::kBrush, kEraserSub, 0, 0, true },
        { TMangaToolMode::kGradation, 0, 0, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(
            ::testing::Message() << int { c.kind } << " " << int { c.brushMode } << " " << int { c.selectMode });
        SetTool(c.kind, c.brushMode, c.selectMode);
        form->brushList->listImage.Resize(3, 3); // shows whether a layout ran
        emit services.notices.toolChanged();
        EXPECT_EQ(form->page, c.page);
        EXPECT_EQ(form->TreeView->isVisible(), c.page == 1);
        EXPECT_EQ(form->PanelTexture->isVisible(), c.page == 1);
        EXPECT_EQ(form->windowTitle().toStdString(), c.page == 1 ? "图案" : "画笔");
        EXPECT_EQ(form->brushList->listImage.width != 3, c.laidOut && c.page == 0);
    }
}

TEST_F(BrushWindowTest, TheEraserDimsTheListButAClickStillAppliesABrush)
{
    Start();
    SetTool(TMangaToolMode::kBrush, kEraserSub);
    form->Repaint();
    const CImage32& list = form->brushList->listImage;
    // The first row's blue selection wash, then washed pale.
    const uint32_t pixel = list.GetPixel(100, 5);
    EXPECT_GT(pixel & 0xFF0000u, 0xC00000u);
    Click(Row(2).x(), Row(2).y());
    EXPECT_EQ(form->brushList->selected, 2);
    EXPECT_EQ(services.control->GetBrushInfo()->name, "喷枪");
    // The eraser keeps its own brush for the stroke.
    EXPECT_EQ(services.control->stroke.GetBrushInfo(), &services.control->eraserBrush);
    EXPECT_EQ(form->LabelBrushName->text().toStdString(), "喷枪");

    // A right drag in the list moves the brush and it stays current.
    const QPoint from = Row(2), to = Row(0);
    Send(Client(),
        QMouseEvent(QEvent::MouseButtonPress, from, Client()->mapToGlobal(from), Qt::RightButton, Qt::RightButton, {}));
    Move(to.x(), to.y());
    Send(Client(),
        QMouseEvent(QEvent::MouseButtonRelease, to, Client()->mapToGlobal(to), Qt::RightButton, Qt::NoButton, {}));
    EXPECT_EQ(form->brushGroups[0][0].name, "喷枪");
    EXPECT_EQ(services.control->GetBrushInfo(), &form->brushGroups[0][0]);
}

// After a switch of group and back the list starts right below the panel
// again: a click on the third row, counted from the panel's foot, picks
// the third brush.
TEST_F(BrushWindowTest, AGroupSwitchKeepsTheListRightBelowThePanel)
{
    Start();
    for (const int group : { 1, 0 }) {
        form->ComboBoxBrush->setCurrentIndex(group);
        form->ComboBoxBrushSelect();
    }
    const int top = form->PanelBrush->height();
    EXPECT_EQ(form->brushList->top, top);
    Click(60, top + 20 * 2 + 8);
    EXPECT_EQ(form->brushList->selected, 2);
    EXPECT_EQ(services.control->GetBrushInfo()->name, "喷枪");
}

TEST_F(BrushWindowTest, PatternPageTreeKeepsItsMinimumAndTheSplitterItsLimits)
{
    Start();
    SetTool(TMangaToolMode::kSelect, 0, kSelectRectSub);
    form->SelectPageForTool();
    // A first start gives the tree 97 pixels.
    EXPECT_EQ(form->treeWidth, 97);
    EXPECT_EQ(form->TreeView->width(), 97);
    form->resize(60, 300);
    // 60 - 17 = 43 beside the tree: the tree becomes 33, never below 20;
    // the pattern list starts beside it.
    EXPECT_EQ(form->treeWidth, 33);
    EXPECT_EQ(form->textureView->originX, 33);
    form->resize(35, 300);
    EXPECT_EQ(form->treeWidth, 20);
    EXPECT_EQ(form->textureView->originX, 20);
    form->resize(300, 300);
    const int clientWidth = Client()->width();

    const auto drag = [this](int from, int to) {
        const QPoint a(from, 60), b(to, 60);
        Send(Client(),
            QMouseEvent(QEvent::MouseButtonPress, a, Client()->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, {}));
        Move(b.x(), b.y());
        Send(Client(),
            QMouseEvent(QEvent::MouseButtonRelease, b, Client()->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, {}));
    };
    drag(form->treeWidth + 1, 5);
    EXPECT_EQ(form->treeWidth, 40);
    drag(form->treeWidth + 2, 150);
    EXPECT_EQ(form->treeWidth, 150);
    // Dragged beyond the window: held at client width - 20, then the
    // layout leaves the list its 10 pixels beside the scroll bar.
    drag(form->treeWidth + 2, clientWidth + 50);
    EXPECT_EQ(form->treeWidth, clientWidth - 17 - 10);
    EXPECT_FALSE(form->treeDragging);
    // A press off the splitter starts no drag.
    drag(5, 90);
    EXPECT_EQ(form->treeWidth, clientWidth - 17 - 10);
}

TEST_F(BrushWindowTest, WheelZoomsThePageAndPressesWaitForAPendingTransform)
{
    Start();
    form->ApplySelectedBrush();
    QWheelEvent noPage(
        QPointF(50, 150), QPointF(50, 150), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form, &noPage); // nothing to zoom
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    QWheelEvent down(
        QPointF(50, 150), QPointF(50, 150), {}, QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(form, &down);
    EXPECT_NE(window->view.Info().Zoom(), 1.0);
    EXPECT_EQ(form->brushList->selected, 0);

    OpenChangedTransform(*window);
    boxes.answer = kResultCancel;
    Click(Row(3).x(), Row(3).y());
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_TRUE(window->IsTransformOpen());
    EXPECT_EQ(form->brushList->selected, 0);
    EXPECT_EQ(services.control->GetBrushInfo()->name, "钢笔");
}

TEST_F(BrushWindowTest, LeavingTheListClearsTheHoverAtTheNextPoll)
{
    Start();
    form->SetBrushViewMode(0);
    const QPoint inside(10, form->brushList->top + 20);
    form->TrackCursorAt(Client()->mapToGlobal(inside));
    Move(inside.x(), inside.y());
    EXPECT_EQ(form->brushList->hovered, 0);
    EXPECT_EQ(form->StatusBar->currentMessage().toStdString(), "钢笔");
    form->TrackCursorAt(Client()->mapToGlobal(QPoint(10, 5))); // over the panel
    EXPECT_EQ(form->brushList->hovered, -1);
    EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty());

    // The same through the main window's 100 ms tick and the pointer.
    QCursor::setPos(Client()->mapToGlobal(inside));
    QMetaObject::invokeMethod(main->TimerTablet, "timeout");
    Move(inside.x(), inside.y());
    EXPECT_EQ(form->brushList->hovered, 0);
    QCursor::setPos(Client()->mapToGlobal(QPoint(10, 5)));
    QMetaObject::invokeMethod(main->TimerTablet, "timeout");
    EXPECT_EQ(form->brushList->hovered, -1);
}

// The brush under the pointer is marked at once, in the tiles and in the
// list: the panel shows after the move what a fresh repaint draws.
TEST_F(BrushWindowTest, TheBrushUnderThePointerIsMarkedAsItMoves)
{
    Start();
    const struct {
        const char* name;
        QAction* item;
        int x, y; // over brush 2 below the list's top
    } cases[] = {
        { "tiles", form->ViewBrushNormalItem, 2 * 40 + 17, 23 },
        { "list", form->ViewBrushListItem, 60, 2 * 20 + 7 },
    };
    for (const auto& c : cases) {
        Move(10, 5); // over the panel above the list: nothing hovered
        c.item->trigger();
        ASSERT_EQ(form->brushList->hovered, -1) << c.name;
        const QImage before = Client()->grab().toImage();
        Move(c.x, form->brushList->top + c.y);
        ASSERT_EQ(form->brushList->hovered, 2) << c.name;
        const QImage shown = Client()->grab().toImage();
        form->Repaint();
        const QImage fresh = Client()->grab().toImage();
        EXPECT_FALSE(fresh == before) << c.name << ": the hovered brush draws no mark";
        EXPECT_TRUE(shown == fresh) << c.name << ": the mark waited for another repaint";
    }
}

// A double click on a brush row opens the program's designer on that
// brush.
TEST_F(BrushWindowTest, ADoubleClickOnABrushOpensTheDesignerOnIt)
{
    Start();
    auto* dialog = dynamic_cast<TFormBrushDesign*>(form->designer);
    ASSERT_NE(dialog, nullptr);
    const auto doubleClick = [this](QPoint at) {
        std::string shownName;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* d = dynamic_cast<TFormBrushDesign*>(form->designer);
            if (d->isVisible()) {
                shownName = d->EditName->text().toStdString();
                d->reject();
            }
        });
        timer.start(0);
        Move(at.x(), at.y());
        Send(Client(),
            QMouseEvent(
                QEvent::MouseButtonDblClick, at, Client()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {}));
        QApplication::processEvents();
        return shownName;
    };
    Click(Row(1).x(), Row(1).y());
    const std::string second = form->SelectedBrush()->name;
    ASSERT_NE(second, "钢笔");
    EXPECT_EQ(doubleClick(Row(1)), second);
    EXPECT_FALSE(dialog->isVisible());
}

// A designer that only counts how often it was shown.
class CountingDesigner : public IBrushDesigner {
public:
    void LoadBrush(const CBrushInfo& brush) override { loaded.push_back(brush.name); }
    bool Execute() override { return false; }
    void StoreBrush(CBrushInfo&) const override { }
    std::vector<std::string> loaded;
};

TEST_F(BrushWindowTest, ViewMenusSwitchModeAndPreviewAndThePreviewOpensTheDesigner)
{
    Start();
    CountingDesigner designer;
    form->designer = &designer;
    emit form->ViewBrushItem->aboutToShow();
    EXPECT_TRUE(form->ViewBrushListItem->isChecked());
    EXPECT_FALSE(form->ViewBrushNormalItem->isChecked());
    EXPECT_TRUE(form->ViewBrushPreviewItem->isChecked());
    form->ViewBrushNormalItem->trigger();
    EXPECT_EQ(form->brushList->GetViewMode(), 0);
    form->ViewBrushPreviewItem->trigger();
    EXPECT_FALSE(form->brushPreview);
    EXPECT_EQ(form->PanelBrush->height(), 24);
    EXPECT_EQ(form->brushList->top, 24);
    form->ViewBrushPreviewItem->trigger();
    EXPECT_EQ(form->brushList->top, 80);

    emit form->ViewPatternItem->aboutToShow();
    EXPECT_TRUE(form->ViewPatternCatalogueItem->isChecked());
    form->ViewPatternListItem->trigger();
    EXPECT_EQ(form->textureView->GetViewMode(), 1);
    form->ViewPatternPreviewItem->trigger();
    EXPECT_EQ(form->PanelTexture->height(), 80);

    // A press on the preview box opens the designer on the selected brush.
    auto* box = form->findChild<QWidget*>(QStringLiteral("PaintBoxBrush"));
    ASSERT_NE(box, nullptr);
    Send(box,
        QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
            Qt::LeftButton, {}));
    EXPECT_EQ(designer.loaded, (std::vector<std::string> { "钢笔" }));
    form->brushList->Select(-1);
    Send(box,
        QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
            Qt::LeftButton, {}));
    EXPECT_EQ(designer.loaded.size(), 1u);
}

// A program brush whose script runs out of the preview's budget is stopped
// there, and the preview box says why instead of showing an empty stroke;
// the pen beside it previews as before.
TEST_F(BrushWindowTest, APreviewWhoseScriptRanOutSaysItWasStopped)
{
    test::CaptionLog captions;
    services.panelText.SetWriter(&captions);
    Start();
    InsertProgramBrush("spin", "function main(x, y, p)\n  while true do end\nend\n");
    ASSERT_FALSE(form->brushList->previewScriptStopped);
    const auto told = [&] {
        const bool wrote = captions.Wrote(CMangaBrushListView::kScriptStoppedText);
        captions.captions.clear();
        return wrote;
    };
    told();

    Click(Row(1).x(), Row(1).y());
    EXPECT_EQ(form->SelectedBrush()->name, "spin");
    EXPECT_TRUE(form->brushList->previewScriptStopped);
    EXPECT_TRUE(told());

    Click(Row(0).x(), Row(0).y());
    EXPECT_FALSE(form->brushList->previewScriptStopped);
    EXPECT_FALSE(told());
    services.panelText.SetWriter(nullptr);
}

// Picking a program brush reads its parameters from its script as the
// script stands on disk then: names and ranges follow an edited script,
// and the values the artist set are kept, held to the new ranges.
TEST_F(BrushWindowTest, PickingAProgramBrushReadsTheParametersItsScriptHasNow)
{
    Start();
    CBrushInfo& dots = InsertProgramBrush("dots",
        "function param1() return \"size\", 1, 20, 5 end\n"
        "function param2() return \"spread\", 3, 40, 7 end\n"
        "function main(x, y, p) end\n");
    dots.property.values[0] = 12;
    dots.property.values[1] = 30;

    const auto pick = [&](int row) {
        Click(Row(row).x(), Row(row).y());
        EXPECT_EQ(services.control->GetBrushInfo(), form->SelectedBrush());
        return form->SelectedBrush()->property;
    };
    CBrushProperty p = pick(1);
    EXPECT_EQ(form->SelectedBrush()->name, "dots");
    EXPECT_EQ(p.count, 2);
    EXPECT_EQ(p.names[0], "size");
    EXPECT_EQ(p.names[1], "spread");
    EXPECT_EQ(p.mins[1], 3);
    EXPECT_EQ(p.maxs[1], 40);
    EXPECT_EQ(p.values[0], 12);
    EXPECT_EQ(p.values[1], 30);

    WriteScript("dots",
        "function param1() return \"density\", 2, 8, 3 end\n"
        "function main(x, y, p) end\n");
    pick(0);
    p = pick(1);
    EXPECT_EQ(p.count, 1);
    EXPECT_EQ(p.names[0], "density");
    EXPECT_EQ(p.mins[0], 2);
    EXPECT_EQ(p.maxs[0], 8);
    EXPECT_EQ(p.values[0], 8);
}

TEST_F(BrushWindowTest, WindowMenuItemTogglesTheWindowAndItsWish)
{
    Start();
    EXPECT_TRUE(Enabled("WindowBrushItem", "WindowItem"));
    EXPECT_TRUE(Item("WindowBrushItem")->isChecked());
    Pick("WindowBrushItem", "WindowItem");
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->visibleFlag);
    EXPECT_TRUE(Enabled("WindowBrushItem", "WindowItem"));
    EXPECT_FALSE(Item("WindowBrushItem")->isChecked());
    Pick("WindowBrushItem", "WindowItem");
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->visibleFlag);
}

} // namespace
} // namespace kiln
