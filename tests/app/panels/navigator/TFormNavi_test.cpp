// The navigator driven through its own window: its first place and the
// snap and colour panels' beside it, its settings, the tool bar's buttons,
// the drags, the frame-time read-out and the thumbnail's rebuild on the
// watch timer; and, as a user meets it, a drag in it scrolling a page drawn
// on.
#include "app/panels/navigator/TFormNavi.h"

#include "app/files/NewDocument.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/panels/colour/TFormColor.h"
#include "app/panels/tools/TFormAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/TLayerKind.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/CConfigFile.h"
#include "view/CMangaViewBCB.h"

#include "app/MenuRoad.h"

#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace kiln {
namespace {

class FormNaviTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        StartMainWindow({ "FormNew", "FormNavi", "FormColor", "FormAlign" });
        navi = qobject_cast<TFormNavi*>(main->FindForm("FormNavi"));
        ASSERT_NE(navi, nullptr);
    }
    // A 400 x 300 page of the layer kind, the active window, at zoom 1.
    TMDIChild* NewPage(TLayerKind kind = TLayerKind::Bits32)
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, 400, 300, 600, static_cast<int32_t>(kind), -1));
        TMDIChild* window = ActiveDocumentWindow(*main);
        if (window)
            window->ZoomTo(1.0);
        QApplication::processEvents();
        return window;
    }
    // One watch tick at the current fake time.
    void Tick()
    {
        main->TimerWatchTimer();
        QApplication::processEvents();
    }
    static double Degrees(const TMDIChild& window)
    {
        return std::round(window.view.Info().Rotation() * 180.0 / std::numbers::pi);
    }
    void Press(QToolButton* button) { QTest::mousePress(button, Qt::LeftButton); }
    void Release(QToolButton* button) { QTest::mouseRelease(button, Qt::LeftButton); }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        Send(navi->PaintBox, QMouseEvent(type, at, navi->PaintBox->mapToGlobal(at), button, held, {}));
    }

    TFormNavi* navi = nullptr;
};

TEST_F(FormNaviTest, FirstStartPlacesNavigatorWithTheSnapPanelBelowAndTheColourPanelLeft)
{
    const QWidget* snap = main->FindForm("FormAlign");
    const QWidget* colour = main->FindForm("FormColor");
    ASSERT_NE(snap, nullptr);
    ASSERT_NE(colour, nullptr);
    // Made one by one here, without the program's second layout once the
    // frames are known, the first place counts the colour panel's client
    // width; the reset, with every frame known, puts frame beside frame.
    const auto expectBeside = [&](bool framesKnown) {
        EXPECT_EQ(navi->size(), QSize(230, 200));
        EXPECT_TRUE(navi->visibleFlag);
        EXPECT_EQ(snap->x(), navi->x());
        // Placed before the navigator is on the screen (the panels come on
        // it after the main window), the first place counts its client
        // height; with every frame known, frame below frame.
        if (framesKnown)
            EXPECT_EQ(snap->y(), navi->frameGeometry().bottom() + 1);
        else
            EXPECT_EQ(snap->y(), navi->y() + navi->height());
        EXPECT_EQ(snap->size(), QSize(206, 75));
        if (framesKnown)
            EXPECT_EQ(colour->frameGeometry().right() + 1, navi->x()) << "frame beside frame";
        else
            EXPECT_EQ(colour->x() + colour->width(), navi->x());
        EXPECT_EQ(colour->y(), navi->y());
    };
    expectBeside(false);
    // The panel reset places them again by the main window as it is now
    // (within the tests' 1000 x 700 screen, where nothing overlaps that
    // the layout would move clear).
    main->setGeometry(40, 30, 740, 540);
    navi->resize(300, 260);
    services.menuCommands->ResetPanelPositions(*main);
    EXPECT_EQ(navi->x(), main->x() + main->width() - 230 - 2);
    EXPECT_EQ(navi->y(), main->ClampBelowMenu(main->y()));
    expectBeside(true);
}

TEST_F(FormNaviTest, SettingsKeepPlaceSizeAndTheClosedFlagOfBothPanels)
{
    auto* snap = qobject_cast<TFormAlign*>(main->FindForm("FormAlign"));
    ASSERT_NE(snap, nullptr);
    navi->move(37, 52);
    navi->resize(251, 173);
    navi->close();
    snap->move(61, 290);
    // The snap panel has no close button; a close leaves it shown.
    snap->close();
    EXPECT_TRUE(snap->isVisible());
    CConfigFile config;
    navi->SaveSettings(config);
    snap->SaveSettings(config);

    TFormNavi again(*main);
    again.FormCreate(config);
    EXPECT_EQ(again.pos(), QPoint(37, 52));
    EXPECT_EQ(again.size(), QSize(251, 173));
    EXPECT_FALSE(again.visibleFlag);
    EXPECT_FALSE(again.isVisible());
    TFormAlign snapAgain(*main);
    snapAgain.FormCreate(config);
    EXPECT_EQ(snapAgain.pos(), QPoint(61, 290));
    EXPECT_TRUE(snapAgain.visibleFlag);
}

TEST_F(FormNaviTest, TheWindowMenuItemHidesAndShowsTheNavigator)
{
    ASSERT_TRUE(Enabled("WindowNaviItem", "WindowItem"));
    Pick("WindowNaviItem", "WindowItem");
    EXPECT_FALSE(navi->isVisible());
    EXPECT_FALSE(navi->visibleFlag);
    Pick("WindowNaviItem", "WindowItem");
    EXPECT_TRUE(navi->isVisible());
    EXPECT_TRUE(navi->visibleFlag);
}

TEST_F(FormNaviTest, ButtonsActOnPressAndFollowZoomAndRotation)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    Tick();
    EXPECT_TRUE(navi->ToolBar->isVisible());
    EXPECT_FALSE(navi->ToolButtonZoomDefault->isEnabled());
    EXPECT_FALSE(navi->ToolButtonDefault->isEnabled());

    Press(navi->ToolButtonZoomIn);
    EXPECT_GT(window->view.Info().Zoom(), 1.0);
    EXPECT_TRUE(navi->ToolButtonZoomDefault->isEnabled());
    Release(navi->ToolButtonZoomIn);
    Press(navi->ToolButtonZoomDefault);
    EXPECT_EQ(window->view.Info().Zoom(), 1.0);
    EXPECT_FALSE(navi->ToolButtonZoomDefault->isEnabled());
    Release(navi->ToolButtonZoomDefault);

    Press(navi->ToolButtonLeft);
    EXPECT_EQ(Degrees(*window), 90.0);
    EXPECT_TRUE(navi->ToolButtonDefault->isEnabled());
    Release(navi->ToolButtonLeft);
    // A double click resets rotation and mirror.
    Mouse(QEvent::MouseButtonDblClick, QPoint(60, 90), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(60, 90), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Degrees(*window), 0.0);
    EXPECT_FALSE(navi->ToolButtonDefault->isEnabled());

    Press(navi->ToolButtonRight);
    EXPECT_EQ(Degrees(*window), 270.0);
    Release(navi->ToolButtonRight);
    Press(navi->ToolButtonDefault);
    EXPECT_EQ(Degrees(*window), 0.0);
    Release(navi->ToolButtonDefault);
    Press(navi->ToolButtonFlip);
    EXPECT_TRUE(window->view.Info().IsMirrored());
    EXPECT_TRUE(navi->ToolButtonDefault->isEnabled());
}

TEST_F(FormNaviTest, RightDragUpZoomsAboutTheCentreAtThePress)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    Tick();
    window->ZoomTo(0.5);
    window->view.CenterOn(250, 110);
    const DPoint before = window->view.GetCenterDocPoint();
    const QPoint start(150, 120);
    Mouse(QEvent::MouseButtonPress, start, Qt::RightButton, Qt::RightButton);
    Mouse(QEvent::MouseMove, start - QPoint(0, 10), Qt::NoButton, Qt::RightButton);
    // The release tells the panels that draw brushes at the page's scale.
    int told = 0;
    const QMetaObject::Connection heard = QObject::connect(&services.notices, &DocumentNotifier::viewChanged,
        [&told, window](TMDIChild* page) { told += page == window ? 1 : 0; });
    Mouse(QEvent::MouseButtonRelease, start - QPoint(0, 10), Qt::RightButton, Qt::NoButton);
    QObject::disconnect(heard);
    EXPECT_GE(told, 1);
    EXPECT_NEAR(window->view.Info().Zoom(), 0.45, 1e-9);
    const DPoint after = window->view.GetCenterDocPoint();
    EXPECT_NEAR(after.x, before.x, 2.0);
    EXPECT_NEAR(after.y, before.y, 2.0);
    EXPECT_TRUE(navi->ToolButtonZoomDefault->isEnabled());
}

TEST_F(FormNaviTest, WithoutAPageTheToolBarHidesAndTheStatusEmpties)
{
    Tick();
    EXPECT_FALSE(navi->ToolBar->isVisible());
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    Tick();
    window->undo.PushLayerAdd(0, "Layer (Add)");
    emit services.notices.historyChanged(window);
    EXPECT_EQ(navi->StatusPanelText(0), QStringLiteral("<< Layer (Add)"));
    EXPECT_EQ(navi->StatusPanelText(1), QString());

    // A page without changes closes without a question.
    window->undo.Clear();
    window->engine->modified = false;
    window->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(ActiveDocumentWindow(*main), nullptr);
    Tick();
    EXPECT_FALSE(navi->ToolBar->isVisible());
    EXPECT_EQ(navi->StatusPanelText(0), QString());
    EXPECT_EQ(navi->StatusPanelText(1), QString());
}

TEST_F(FormNaviTest, FrameTimeAveragesTheLastEightFrames)
{
    // Without a page nothing is counted.
    navi->ShowFrameTime(800);
    EXPECT_EQ(navi->SimpleText(), QString());
    ASSERT_NE(NewPage(), nullptr);
    navi->ShowFrameTime(0);
    EXPECT_EQ(navi->SimpleText(), QString());
    navi->ShowFrameTime(40);
    EXPECT_EQ(navi->SimpleText(), QStringLiteral("5 [ms] / 200 [fps] "));
    // Seven more frames push the 40 out of the ring's eight.
    for (int i = 0; i < 7; ++i)
        navi->ShowFrameTime(17);
    EXPECT_EQ(navi->SimpleText(), QStringLiteral("19 [ms] / 52 [fps] "));
    navi->ShowFrameTime(17);
    EXPECT_EQ(navi->SimpleText(), QStringLiteral("17 [ms] / 58 [fps] "));
    navi->ClearStatus();
    EXPECT_EQ(navi->SimpleText(), QString());
}

// While the hand moves the page (Space held, the button down) each frame's
// time goes to the navigator (the test's clock stands still, so the time
// is 0 and the read-out stays blank: the request is what is seen).
TEST_F(FormNaviTest, TheHandsDragTellsTheFrameTime)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    QWidget* canvas = window->Canvas;
    Send(canvas, QKeyEvent(QEvent::KeyPress, Qt::Key_Space, {}));
    ASSERT_TRUE(window->input.Keys().IsOnlyKeyDown(VK_SPACE));
    const QPoint from(60, 50);
    Send(canvas,
        QMouseEvent(QEvent::MouseButtonPress, from, canvas->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, {}));
    QSignalSpy frames(&main->services.requests, &PanelRequests::showFrameTime);
    for (const QPoint at : { QPoint(70, 57), QPoint(85, 66) }) {
        ticks += 30;
        Send(canvas, QMouseEvent(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {}));
    }
    EXPECT_EQ(frames.count(), 2);
    Send(canvas,
        QMouseEvent(QEvent::MouseButtonRelease, QPoint(85, 66), canvas->mapToGlobal(QPoint(85, 66)), Qt::LeftButton,
            Qt::NoButton, {}));
    Send(canvas, QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, {}));
}

TEST_F(FormNaviTest, ThumbnailIsRebuiltOnceTheActiveLayerHasBeenQuiet)
{
    struct Case {
        TLayerKind kind;
        uint32_t quiet;
        bool busy;
        bool rebuilt;
    };
    const Case cases[] = {
        { TLayerKind::Bits32, 1000, false, false },
        { TLayerKind::Bits32, 1001, false, true },
        { TLayerKind::Bits8, 1001, true, false },
        { TLayerKind::Vector, 2990, false, false },
        { TLayerKind::Vector, 3001, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " quiet " << c.quiet << " busy " << c.busy);
        TMDIChild* window = NewPage(c.kind);
        ASSERT_NE(window, nullptr);
        Tick();
        CMangaEngine& doc = *window->engine;
        CMangaLayer* layer = doc.GetActiveLayer();
        ASSERT_NE(layer, nullptr);
        ASSERT_EQ(layer->kind, c.kind);
        layer->MarkChanged();
        doc.dirtyRect = NRECT(30, 20, 7, 5);
        services.system->busy = c.busy;
        ticks += c.quiet;
        Tick();
        services.system->busy = false;
        EXPECT_EQ(doc.dirtyRect.IsNull(), c.rebuilt);
    }
}

TEST_F(FormNaviTest, ThumbnailRebuildLeavesABusyPageAlone)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    Tick();
    CMangaEngine& doc = *window->engine;
    ASSERT_GT(doc.previewImage.width, 1);
    doc.previewImage.Fill(0xFF123456u);
    doc.dirtyRect = NRECT(4, 6, 9, 3);
    doc.busy = true;
    navi->RebuildThumbnail();
    EXPECT_FALSE(doc.dirtyRect.IsNull());
    EXPECT_EQ(doc.previewImage.GetPixel(1, 1), 0xFF123456u);
    doc.busy = false;
    // An empty dirty rectangle: nothing changed since the last rebuild.
    doc.dirtyRect.Clear();
    navi->RebuildThumbnail();
    EXPECT_EQ(doc.previewImage.GetPixel(1, 1), 0xFF123456u);
    doc.dirtyRect = NRECT(4, 6, 9, 3);
    navi->RebuildThumbnail();
    EXPECT_TRUE(doc.dirtyRect.IsNull());
    EXPECT_NE(doc.previewImage.GetPixel(1, 1), 0xFF123456u);
}

// File > New, a stroke, then a drag in the navigator towards the page's
// lower right: the page window scrolls there and the red frame follows.
TEST_F(FormNaviTest, DragInTheNavigatorScrollsThePageDrawnOn)
{
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    Tick();
    const QPoint centre(window->Canvas->width() / 2, window->Canvas->height() / 2);
    Drag(*window, centre - QPoint(90, 30), QPoint(12, 5));
    const std::string layerName = window->engine->GetActiveLayer()->prop.name;
    EXPECT_EQ(navi->StatusPanelText(0), QString::fromStdString("<< Brush (" + layerName + ")"));
    window->ZoomTo(1.0);
    const DPoint before = window->view.GetCenterDocPoint();

    // Where the page's point at 80% across and 75% down lies in the panel.
    const CMangaEngine& doc = *window->engine;
    const int thumbW = doc.previewImage.width;
    const int thumbH = doc.previewImage.height;
    const int pictureH = navi->PaintBox->height() - TFormNavi::kToolBarHeight;
    const QPoint target(navi->width() / 2 - thumbW / 2 + thumbW * 8 / 10,
        TFormNavi::kToolBarHeight + pictureH / 2 - thumbH / 2 + thumbH * 3 / 4);
    const QPoint from = target - QPoint(30, 24);
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 6; ++i)
        Mouse(QEvent::MouseMove, from + QPoint(5 * i, 4 * i), Qt::NoButton, Qt::LeftButton);
    // The clock stands still here, so the frames took 0 ms and show
    // nothing; a frame of a real drag shows until the release.
    navi->ShowFrameTime(40);
    EXPECT_NE(navi->SimpleText(), QString());
    const QImage panel = navi->grab().toImage();
    Mouse(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(navi->SimpleText(), QString());

    const DPoint after = window->view.GetCenterDocPoint();
    EXPECT_NEAR(after.x, doc.width * 0.8, doc.width * 0.02);
    EXPECT_NEAR(after.y, doc.height * 0.75, doc.height * 0.02);
    EXPECT_GT(after.x, before.x);
    EXPECT_GT(after.y, before.y);
    // The red frame is drawn round the new place, not the old one.
    const auto inPanel = [&](DPoint p) {
        return QPoint(navi->width() / 2 - thumbW / 2 + int(p.x * thumbW / doc.width),
            TFormNavi::kToolBarHeight + pictureH / 2 - thumbH / 2 + int(p.y * thumbH / doc.height));
    };
    const auto redAround = [&](QPoint p) {
        int red = 0;
        for (int y = p.y() - 12; y <= p.y() + 12; ++y)
            for (int x = p.x() - 12; x <= p.x() + 12; ++x)
                if (panel.rect().contains(x, y)) {
                    const QRgb c = panel.pixel(x, y);
                    red += qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60 ? 1 : 0;
                }
        return red;
    };
    EXPECT_GT(redAround(inPanel(after)), 10);
    EXPECT_EQ(redAround(inPanel(before)), 0);
    SaveScreenshot(panel, "navigator-drag");
}

} // namespace
} // namespace kiln
