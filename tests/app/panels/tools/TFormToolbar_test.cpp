// The tool palette: its hit test, the button table both ways, the order in
// which a choice reaches the other panels, the selection pen's outline,
// temporary choices, its size and settings, and the pen's eraser end.
#include "app/panels/tools/TFormToolbar.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/ApplicationHooks.h"
#include "app/shell/WindowCalls.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "platform/CTablet.h"
#include "platform_qt/CImageView.h"
#include "toolstate/CMangaControl.h"
#include "util/MessageCatalogue.h"
#include "view/CMangaView.h"
#include "view/CViewHooks.h"

#include "app/MenuRoad.h"
#include "platform_qt/QtTablet.h"

#include <QApplication>
#include <QPointingDevice>
#include <QStatusBar>
#include <QTabletEvent>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

using test::OpenChangedTransform;

class TFormToolbarTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormToolbar" });
        toolbar = qobject_cast<TFormToolbar*>(main->FindForm("FormToolbar"));
        ASSERT_NE(toolbar, nullptr);
        defaultCalls = services.windowCalls;
    }
    void TearDown() override
    {
        services.windowCalls = defaultCalls;
        test::MenuRoadSuite::TearDown();
    }
    WindowCalls* defaultCalls = nullptr;
    void Press(Qt::MouseButton button, QPoint at)
    {
        QWidget* grid = toolbar->findChild<QWidget*>(QStringLiteral("ButtonGrid"));
        Send(grid, QMouseEvent(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), button, button, {}));
    }
    TFormToolbar* toolbar = nullptr;
};

TEST_F(TFormToolbarTest, ButtonAtFindsTheButtonUnderAClientPoint)
{
    struct Case {
        int x, y, index;
    } cases[] = {
        { 0, 1, -1 },
        { 49, 1, -1 },
        { 1, 0, -1 },
        { 1, 1, 0 },
        { 24, 24, 0 },
        { 25, 1, 1 },
        { 48, 1, 1 },
        { 1, 25, 2 },
        { 48, 360, 29 },
        { 1, 361, -1 },
        { -5, 10, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolbar->ButtonAt(c.x, c.y), c.index) << c.x << "," << c.y;
}

// A window manager may give the tool box another size than it asked for:
// the status line keeps to the new bottom edge across the whole width, and
// the buttons' face fills the rest.
TEST_F(TFormToolbarTest, AnotherSizeKeepsTheStatusLineAtTheBottomUnderTheButtons)
{
    toolbar->show();
    const QSize given = toolbar->size() + QSize(13, 37);
    toolbar->resize(given);
    QApplication::processEvents();
    ASSERT_EQ(toolbar->size(), given);
    const QRect status = toolbar->StatusBar->geometry();
    EXPECT_EQ(status.bottom(), given.height() - 1);
    EXPECT_EQ(status.width(), given.width());
    const QWidget* grid = toolbar->findChild<QWidget*>(QStringLiteral("ButtonGrid"));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->geometry(), QRect(0, 0, given.width(), status.top()));
}

TEST_F(TFormToolbarTest, EveryButtonIsFoundAgainAndNamedAndOtherStatesAreTheBrush)
{
    EXPECT_EQ(toolbar->buttonCount, 30);
    for (int32_t i = 29; i >= 0; --i) {
        toolbar->SelectTool(i, false);
        EXPECT_EQ(toolbar->CurrentToolIndex(), i);
        EXPECT_EQ(toolbar->ToolName().toStdString(), GetMessageText(kToolButtons[size_t(i)].message)) << i;
    }
    EXPECT_EQ(GetMessageText(kToolButtons[10].message), "文字");
    EXPECT_EQ(GetMessageText(kToolButtons[29].message), "缩小");

    TMangaToolMode& tool = services.toolMode;
    tool.kind = TMangaToolMode::kCommand;
    EXPECT_EQ(toolbar->CurrentToolIndex(), 0);
    EXPECT_EQ(toolbar->ToolName(), QString());
    tool.kind = TMangaToolMode::kGradation;
    tool.gradMode = kGradationSub1;
    EXPECT_EQ(toolbar->CurrentToolIndex(), 0);
    EXPECT_EQ(toolbar->ToolName(), QString());
    toolbar->RefreshTool();
    EXPECT_TRUE(tool.IsPaint());

    // Out of range: nothing at all.
    tool.kind = TMangaToolMode::kFill;
    toolbar->SelectTool(30, false);
    toolbar->SelectTool(-1, false);
    EXPECT_EQ(tool.kind, TMangaToolMode::kFill);

    // The object button keeps the path sub-mode the options chose.
    tool.objectMode = kPathDeleteVertexSub;
    toolbar->SelectTool(11, false);
    EXPECT_EQ(tool.kind, TMangaToolMode::kObject);
    EXPECT_EQ(tool.objectMode, kPathDeleteVertexSub);
    EXPECT_EQ(toolbar->CurrentToolIndex(), 11);
}

TEST_F(TFormToolbarTest, AChoiceReachesThePanelsInOrderAndTheStrokeTakesTheToolsBrush)
{
    // One notice; by the time the panels hear it the header's icon is made,
    // the tool's name is there to read and the stroke draws with the tool's
    // brush.
    std::vector<std::string> heard;
    QString name;
    QObject::connect(&services.notices, &DocumentNotifier::toolChanged, toolbar, [&] {
        heard.push_back("tool");
        name = toolbar->ToolName();
        EXPECT_EQ(toolbar->toolIcon.width, 24);
        EXPECT_EQ(services.control->stroke.GetBrushInfo(), &services.control->eraserBrush);
    });
    toolbar->SelectTool(1, false);
    EXPECT_EQ(heard, (std::vector<std::string> { "tool" }));
    EXPECT_EQ(name.toStdString(), "橡皮擦");
    EXPECT_EQ(services.control->stroke.GetBrushInfo(), &services.control->eraserBrush);

    // The header's picture: the icon on white in a faint black outline.
    EXPECT_EQ(toolbar->toolIcon.width, 24);
    const uint32_t corner = toolbar->toolIcon.GetPixel(0, 0);
    EXPECT_LT(corner & 0xFF, 0xFFu);
    EXPECT_GT(corner & 0xFF, 0xB0u);
    EXPECT_EQ(toolbar->toolIcon.GetPixel(3, 3), 0xFFFFFFFFu);

    heard.clear();
    toolbar->SelectTool(40, false);
    EXPECT_TRUE(heard.empty());
}

TEST_F(TFormToolbarTest, TheSelectionPenHoldsTheOutlineUntilAnotherToolComes)
{
    CMangaSystem& system = *services.system;
    // Without a document the mode follows the tool and nothing else runs.
    toolbar->SelectTool(23, false);
    EXPECT_TRUE(system.quickMask);
    EXPECT_EQ(system.quickMaskMode, 1);
    toolbar->SelectTool(0, false);
    EXPECT_FALSE(system.quickMask);

    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    CMangaSelect* selection = window->engine->GetActiveSelection();
    ASSERT_NE(selection, nullptr);
    toolbar->SelectTool(23, false);
    for (int32_t y = 40; y < 50; ++y)
        for (int32_t x = 30; x < 45; ++x)
            selection->mask.SetPixel(x, y, 255);
    selection->ants.edges.clear();

    // Pen after eraser: the mode stays, the outline is not rebuilt.
    toolbar->SelectTool(22, false);
    EXPECT_TRUE(system.quickMask);
    EXPECT_EQ(system.quickMaskMode, 0);
    EXPECT_TRUE(selection->ants.edges.empty());
    EXPECT_TRUE(window->view.hooks->SelectionPenMode(window->view));

    // The brush ends the mode and rebuilds the outline from the mask.
    toolbar->SelectTool(0, false);
    EXPECT_FALSE(system.quickMask);
    EXPECT_FALSE(window->view.hooks->SelectionPenMode(window->view));
    EXPECT_FALSE(selection->ants.edges.empty());
}

TEST_F(TFormToolbarTest, TemporaryChoicesKeepTheUsersToolAndKeyText)
{
    toolbar->SelectTool(4, false);
    EXPECT_TRUE(toolbar->userToolMode.IsFillRect());
    toolbar->StatusBar->showMessage(QStringLiteral("F"));
    toolbar->SelectTool(1, true);
    EXPECT_TRUE(services.toolMode.IsEraser());
    EXPECT_TRUE(toolbar->userToolMode.IsFillRect());
    EXPECT_EQ(toolbar->StatusBar->currentMessage(), QStringLiteral("F"));

    services.toolMode.Assign(toolbar->userToolMode);
    toolbar->RefreshTool();
    EXPECT_EQ(toolbar->CurrentToolIndex(), 4);
    // The key the default shortcuts bind to that tool.
    EXPECT_EQ(toolbar->StatusBar->currentMessage(), QStringLiteral("N"));
}

TEST_F(TFormToolbarTest, ThePensEraserEndTakesTheEraserForTheTimeBeing)
{
    ASSERT_NE(main->tablet, nullptr);
    CTablet& tablet = *main->tablet;
    toolbar->SelectTool(5, false);
    struct Step {
        int32_t tailMode;
        bool quickMask;
        double altitude;
        int32_t tool;
        bool switched;
    } steps[] = {
        { 0, false, -0.5, 5, false }, // the setting off: nothing
        { 1, false, 0.0, 5, false }, // no pen seen yet, as for a mouse: nothing
        { 1, false, -0.5, 1, true }, // the eraser
        { 1, false, -0.4, 1, true }, // still turned round
        { 1, false, 0.7, 5, false }, // back to the ellipse
        { 1, true, -0.5, 23, true }, // the selection eraser while the pen mode is on
        { 1, true, 0.7, 5, false },
    };
    for (const Step& s : steps) {
        main->settings.tailMode = s.tailMode;
        services.system->quickMask = s.quickMask;
        tablet.altitude = s.altitude;
        FollowPenEnd(*main);
        EXPECT_EQ(toolbar->CurrentToolIndex(), s.tool) << s.altitude;
        EXPECT_EQ(main->settings.tailSwitched, s.switched) << s.altitude;
        EXPECT_TRUE(toolbar->userToolMode.IsFillEllipse());
    }
}

// The same switch as the pen reports it: a hover of the eraser end over the
// page reaches the application's tablet filter, the page and the pen-end
// check in turn, and the pen's own end gives the user's tool back.
TEST_F(TFormToolbarTest, TurningThePenOverAPageTakesTheEraserAndBack)
{
    ASSERT_NE(main->tablet, nullptr);
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    main->tablet->open = true; // as when a stylus is listed
    main->settings.tailMode = 1;
    toolbar->SelectTool(5, false);
    const QPointingDevice pen { QStringLiteral("test pen"), 7101, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen, QInputDevice::Capability::Pressure, 1, 2 };
    const QPointingDevice eraser { QStringLiteral("test eraser"), 7102, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Eraser, QInputDevice::Capability::Pressure, 1, 2 };
    struct Step {
        const QPointingDevice* device;
        bool quickMask;
        int32_t tool;
    } const steps[] = {
        { &eraser, false, 1 },
        { &pen, false, 5 },
        { &eraser, true, 23 }, // the selection eraser while the pen mode is on
        { &pen, true, 5 },
    };
    QWidget* canvas = static_cast<QWidget*>(window);
    const QPointF at(37, 23);
    for (const Step& s : steps) {
        services.system->quickMask = s.quickMask;
        QTabletEvent hover(QEvent::TabletMove, s.device, at, canvas->mapToGlobal(at), 0.0, 10, -20, 0, 0, 0,
            Qt::NoModifier, Qt::NoButton, Qt::NoButton);
        QApplication::sendEvent(canvas, &hover);
        EXPECT_TRUE(hover.isAccepted());
        EXPECT_EQ(toolbar->CurrentToolIndex(), s.tool) << s.device->name().toStdString() << s.quickMask;
        EXPECT_TRUE(toolbar->userToolMode.IsFillEllipse());
    }
    main->tablet->open = false;
}

TEST_F(TFormToolbarTest, ACancelledTransformBlocksTheClickAndTheRightButtonNeverChooses)
{
    toolbar->SelectTool(4, false);
    Press(Qt::RightButton, QPoint(13, 13));
    EXPECT_EQ(toolbar->CurrentToolIndex(), 4);
    Press(Qt::LeftButton, QPoint(13, 13));
    EXPECT_EQ(toolbar->CurrentToolIndex(), 0);
    EXPECT_TRUE(boxes.asked.empty()); // no transform open

    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    OpenChangedTransform(*window);
    boxes.answer = kResultCancel;
    Press(Qt::LeftButton, QPoint(37, 13));
    EXPECT_EQ(toolbar->CurrentToolIndex(), 0);
    Press(Qt::RightButton, QPoint(37, 13));
    EXPECT_EQ(boxes.asked.size(), 2u);
    boxes.answer = kResultNo;
    Press(Qt::LeftButton, QPoint(37, 13));
    EXPECT_EQ(toolbar->CurrentToolIndex(), 1);
    EXPECT_FALSE(window->IsTransformOpen());
}

TEST_F(TFormToolbarTest, TheGridShowsTheCurrentFrameAndTheHoveredButtonFaint)
{
    toolbar->SelectTool(3, false);
    const CImageView& grid = *toolbar->backBuffer;
    // Button 3 sits at (25, 25): its frame's straight sides and a corner.
    EXPECT_EQ(grid.GetPixel(25 + 2, 25), 0xFF316AC5u);
    EXPECT_EQ(grid.GetPixel(25 + 21, 25 + 23), 0xFF316AC5u);
    EXPECT_EQ(grid.GetPixel(25 + 23, 25 + 12), 0xFF316AC5u);
    const uint32_t corner = grid.GetPixel(25 + 1, 25 + 1);
    EXPECT_NE(corner, 0xFF316AC5u);
    EXPECT_NE(corner, grid.GetPixel(49, 0));

    // Button 28's icon under the pointer is drawn at half strength.
    const uint32_t background = grid.GetPixel(49, 0);
    const QPoint zoom(10, 14 * 24 + 12);
    int32_t darkest = 255;
    for (int32_t x = 1; x < 25; ++x)
        darkest = std::min<int32_t>(darkest, int32_t(grid.GetPixel(x, 14 * 24 + 11) & 0xFF));
    toolbar->FormMouseMove(zoom.x(), zoom.y());
    EXPECT_EQ(toolbar->hoverButton, 28);
    int32_t faint = 255;
    for (int32_t x = 1; x < 25; ++x)
        faint = std::min<int32_t>(faint, int32_t(grid.GetPixel(x, 14 * 24 + 11) & 0xFF));
    EXPECT_LT(darkest, 100);
    EXPECT_NEAR(faint, (darkest + int32_t(background & 0xFF)) / 2, 4);
    // The current button is not dimmed under the pointer.
    toolbar->FormMouseMove(30, 30);
    EXPECT_EQ(grid.GetPixel(25 + 2, 25), 0xFF316AC5u);
}

TEST_F(TFormToolbarTest, SizesPlacesAndSettings)
{
    // A reset gives the size every start fits the window to: the window
    // keeps it over a restart.
    toolbar->ResetPosition();
    EXPECT_EQ(toolbar->width(), 50);
    EXPECT_EQ(toolbar->height(), TFormToolbar::kStatusHeight + 362);
    EXPECT_TRUE(toolbar->visibleFlag);
    EXPECT_TRUE(toolbar->isVisible());
    toolbar->FitToGrid();
    EXPECT_EQ(toolbar->width(), 50);
    EXPECT_EQ(toolbar->height(), TFormToolbar::kStatusHeight + 362);
    EXPECT_EQ(toolbar->backBuffer->width, 50);

    toolbar->close();
    EXPECT_FALSE(toolbar->visibleFlag);
    toolbar->move(310, 220);
    CConfigFile& config = main->config;
    toolbar->SaveSettings(config);
    int32_t left = 0, top = 0;
    bool visible = true;
    ASSERT_TRUE(config.GetInt("ToolWindow", "Left", left));
    ASSERT_TRUE(config.GetInt("ToolWindow", "Top", top));
    ASSERT_TRUE(config.GetBool("ToolWindow", "Visible", visible));
    EXPECT_EQ(left, toolbar->x());
    EXPECT_EQ(top, toolbar->y());
    EXPECT_FALSE(visible);

    // A second toolbar reads them back: placed, kept hidden.
    TFormToolbar again(*main);
    again.FormCreate();
    EXPECT_EQ(again.x(), left);
    EXPECT_EQ(again.y(), top);
    EXPECT_FALSE(again.visibleFlag);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.width(), 50);
}

TEST_F(TFormToolbarTest, IconsCarryGreyInGreenAndCoverageInRed)
{
    CImage32 picture(2, 1);
    picture.SetPixel(0, 0, 0xFFC8501E); // red 200, green 80, blue 30
    picture.SetPixel(1, 0, 0xFF00FF00);
    TFormToolbar::EncodeButtonIcon(picture);
    EXPECT_EQ(picture.GetPixel(0, 0), 0xC8505050u);
    EXPECT_EQ(picture.GetPixel(1, 0), 0x00FFFFFFu);

    // Every tool's picture was found: each icon covers something and leaves
    // its corner clear.
    for (int32_t i = 0; i < 30; ++i) {
        const CImage32& icon = toolbar->buttonImages[size_t(i)];
        ASSERT_EQ(icon.width, 24) << i;
        int32_t covered = 0;
        for (int32_t y = 0; y < 24; ++y)
            for (int32_t x = 0; x < 24; ++x)
                covered += (icon.GetPixel(x, y) >> 24) > 128;
        EXPECT_GT(covered, 20) << kToolButtons[size_t(i)].icon;
    }
}

} // namespace
} // namespace kiln
