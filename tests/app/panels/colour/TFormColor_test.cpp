// The colour panel driven through its own window: read-outs, the colour box,
// drags in the picker, Copy, its place and visible flag across a restart,
// and the keys and wheel it hands to the page.
#include "app/panels/colour/TFormColor.h"

#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/MenuCommands.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/FormTable.h"
#include "app/shell/ShellSteps.h"
#include "dialogs/TFormNew.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/CMangaControl.h"
#include "util/CConfigFile.h"

#include "app/MainFormFixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace kiln {
namespace {

constexpr int kSquareX = 52;
constexpr int kSquareY = 4;

class FormColorTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->setGeometry(100, 80, 900, 600);
        main->show();
        test::CreateForms(*main, { "FormColor" });
        form = qobject_cast<TFormColor*>(main->FindForm("FormColor"));
        ASSERT_NE(form, nullptr);
        // The tool options' previews and the palette follow the colour
        // notice; the panel gives none for a notice it hears.
        QObject::connect(&services.notices, &DocumentNotifier::colourChanged, [this] {
            ++previews;
            ++paletteSyncs;
        });
    }

    static void Send(QWidget* target, QEvent&& event) { QApplication::sendEvent(target, &event); }
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held)
    {
        Send(form, QMouseEvent(type, p, form->mapToGlobal(p), button, held, {}));
    }
    CMangaControl& Control() { return *services.control; }
    std::vector<QString> Readouts() const
    {
        return { form->LabelR->text(), form->LabelG->text(), form->LabelB->text(), form->LabelDensity->text(),
            form->LabelRGB->text() };
    }
    TMDIChild* NewPage()
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, 400, 300, 600, 2, -1));
        return ActiveDocumentWindow(*main);
    }

    TFormColor* form = nullptr;
    int previews = 0;
    int paletteSyncs = 0;
};

TEST_F(FormColorTest, ReadsOutTheForegroundAndFollowsItsChanges)
{
    EXPECT_EQ(Control().GetForeColor(), 0xFF000000u);
    EXPECT_EQ(Control().GetBackColor(), 0xFFFFFFFFu);
    EXPECT_EQ(form->picker.GetColor(), 0xFF000000u);
    EXPECT_EQ(Readouts(), (std::vector<QString> { "R : 0", "G : 0", "B : 0", "[ 100 % ]", "#000000" }));

    // Another part of the program sets the foreground and says so.
    const struct {
        uint32_t colour;
        std::vector<QString> readouts;
    } cases[] = {
        { 0xFF808080u, { "R : 128", "G : 128", "B : 128", "[ 49 % ]", "#808080" } },
        { 0xFF12AB5Cu, { "R : 18", "G : 171", "B : 92", "", "#12AB5C" } },
        { 0xFFFFFFFFu, { "R : 255", "G : 255", "B : 255", "[ 0 % ]", "#FFFFFF" } },
        { 0xFFFF0000u, { "R : 255", "G : 0", "B : 0", "", "#FF0000" } },
    };
    for (const auto& c : cases) {
        Control().SetForeColor(c.colour);
        emit services.notices.colourChanged();
        EXPECT_EQ(Readouts(), c.readouts) << std::hex << c.colour;
    }
    // The picker went with it, to red's own corner.
    EXPECT_EQ(form->picker.x[0], 127);
    EXPECT_EQ(form->picker.y[0], 0);
    EXPECT_EQ(form->picker.GetColor(), 0xFFFF0000u);
    EXPECT_EQ(previews, 4);
    EXPECT_EQ(paletteSyncs, 4);
}

TEST_F(FormColorTest, TheColourBoxShowsBothColoursAndAPressInItSwaps)
{
    Control().SetForeColor(0xFF123456u);
    Control().backColor = 0xFFABCDEFu;
    emit services.notices.colourChanged();
    QImage shown = form->grab().toImage();
    EXPECT_EQ(shown.pixel(6 + 5, 4 + 7), 0xFF123456u);
    EXPECT_EQ(shown.pixel(6 + 35, 4 + 33), 0xFFABCDEFu);
    EXPECT_EQ(shown.pixel(6 + 0, 4 + 12), 0xFFFF0000u) << "the foreground's red frame";
    // The background's square framed in half-strong black over its colour,
    // on each side the foreground's leaves in sight.
    for (const QPoint edge : { QPoint(10, 35), QPoint(39, 35), QPoint(35, 10), QPoint(35, 39) }) {
        const QRgb p = shown.pixel(QPoint(6, 4) + edge);
        EXPECT_NEAR(qRed(p), 0xAB / 2, 2) << edge.x() << "," << edge.y();
        EXPECT_NEAR(qGreen(p), 0xCD / 2, 2) << edge.x() << "," << edge.y();
        EXPECT_NEAR(qBlue(p), 0xEF / 2, 2) << edge.x() << "," << edge.y();
    }
    EXPECT_EQ(shown.pixel(kSquareX + 1, kSquareY + 126), form->picker.squareDisplay.GetPixel(1, 126));

    // Inside the 40 x 40 box, outside both 30 x 30 squares: still a swap.
    Mouse(QEvent::MouseButtonPress, QPoint(6 + 38, 4 + 2), Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(6 + 38, 4 + 2), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(Control().GetForeColor(), 0xFFABCDEFu);
    EXPECT_EQ(Control().GetBackColor(), 0xFF123456u);
    EXPECT_EQ(form->LabelRGB->text(), "#ABCDEF");
    EXPECT_FALSE(form->picker.squareDrag || form->picker.hueDrag);
    shown = form->grab().toImage();
    EXPECT_EQ(shown.pixel(6 + 5, 4 + 7), 0xFFABCDEFu);

    // While the page draws a stroke, neither swap nor reset happens.
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    QWidget* canvas = window->Canvas;
    const QPoint onCanvas = canvas->rect().center() + QPoint(-30, 17);
    const auto canvasMouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        Send(canvas, QMouseEvent(type, at, canvas->mapToGlobal(at), button, held, {}));
    };
    canvasMouse(QEvent::MouseButtonPress, onCanvas, Qt::LeftButton, Qt::LeftButton);
    canvasMouse(QEvent::MouseMove, onCanvas + QPoint(24, 9), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(window->input.StrokeStarted());
    Mouse(QEvent::MouseButtonPress, QPoint(6 + 20, 4 + 20), Qt::RightButton, Qt::RightButton);
    form->ResetColors();
    EXPECT_EQ(Control().GetForeColor(), 0xFFABCDEFu);
    EXPECT_EQ(Control().GetBackColor(), 0xFF123456u);
    canvasMouse(QEvent::MouseButtonRelease, onCanvas + QPoint(24, 9), Qt::LeftButton, Qt::NoButton);
    ASSERT_FALSE(window->input.StrokeStarted());
    form->ResetColors();
    EXPECT_EQ(Control().GetForeColor(), 0xFF000000u);
    EXPECT_EQ(Control().GetBackColor(), 0xFFFFFFFFu);
    EXPECT_EQ(form->picker.GetColor(), 0xFF000000u);
    EXPECT_EQ(form->LabelRGB->text(), "#000000");
}

TEST_F(FormColorTest, ADragInThePickerSetsTheForegroundOnEveryMove)
{
    // The right button picks the foreground as well.
    Mouse(QEvent::MouseButtonPress, QPoint(kSquareX + 10, kSquareY + 100), Qt::RightButton, Qt::RightButton);
    EXPECT_TRUE(form->picker.squareDrag);
    EXPECT_EQ(Control().GetForeColor(), form->picker.square.GetPixel(10, 100) | 0xFF000000u);
    Mouse(QEvent::MouseMove, QPoint(kSquareX + 60, kSquareY + 50), Qt::NoButton, Qt::RightButton);
    const uint32_t middle = form->picker.square.GetPixel(60, 50) | 0xFF000000u;
    EXPECT_EQ(Control().GetForeColor(), middle);
    // Past the right edge of the window: pinned to the square's last column.
    Mouse(QEvent::MouseMove, QPoint(kSquareX + 400, kSquareY + 20), Qt::NoButton, Qt::RightButton);
    EXPECT_EQ(form->picker.x[0], 127);
    EXPECT_EQ(form->picker.y[0], 20);
    EXPECT_EQ(Control().GetForeColor(), form->picker.square.GetPixel(127, 20) | 0xFF000000u);
    EXPECT_NE(Control().GetForeColor(), middle);
    EXPECT_EQ(form->LabelRGB->text(), '#' + TFormColor::ColorToHexText(Control().GetForeColor()));
    Mouse(QEvent::MouseButtonRelease, QPoint(kSquareX + 400, kSquareY + 20), Qt::RightButton, Qt::NoButton);
    EXPECT_FALSE(form->picker.squareDrag);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(paletteSyncs, 1);
    // A move without a drag picks nothing.
    const uint32_t picked = Control().GetForeColor();
    Mouse(QEvent::MouseMove, QPoint(kSquareX + 5, kSquareY + 5), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(Control().GetForeColor(), picked);

    // The hue strip with the middle button: cyan at row 64, the square
    // position kept.
    Mouse(QEvent::MouseButtonPress, QPoint(kSquareX + 140, kSquareY + 64), Qt::MiddleButton, Qt::MiddleButton);
    Mouse(QEvent::MouseButtonRelease, QPoint(kSquareX + 140, kSquareY + 64), Qt::MiddleButton, Qt::NoButton);
    EXPECT_EQ(form->picker.hueRow[0], 64);
    EXPECT_EQ(form->picker.square.GetPixel(127, 0), 0xFF00FFFFu);
    EXPECT_EQ(Control().GetForeColor(), form->picker.square.GetPixel(127, 20) | 0xFF000000u);
    EXPECT_EQ(Control().GetBackColor(), 0xFFFFFFFFu) << "the background is never picked";
}

// Clicks as a hand lands them: on the square's corners or a pixel past
// them give the pure colours, and no click gives a transparent foreground,
// not even a swap with a background that came in without its alpha.
TEST_F(FormColorTest, CornerClicksGiveThePureColoursAndNoClickATransparentForeground)
{
    const struct {
        QPoint at;
        const char* shown;
    } clicks[] = {
        { QPoint(kSquareX + 128, kSquareY - 1), "#FF0000" },
        { QPoint(kSquareX - 1, kSquareY), "#FFFFFF" },
        { QPoint(kSquareX + 127, kSquareY + 129), "#000000" },
    };
    for (const auto& c : clicks) {
        Mouse(QEvent::MouseButtonPress, c.at, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, c.at, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(form->LabelRGB->text(), c.shown);
        EXPECT_EQ(Control().GetForeColor() >> 24, 0xFFu) << c.shown;
    }

    Control().SetForeColor(0xFF2040C0u);
    Control().backColor = 0x00FFFFFFu;
    for (const QPoint at : { QPoint(6 + 38, 4 + 2), QPoint(6 + 38, 4 + 2), QPoint(49, 60), QPoint(6 + 20, 4 + 41) }) {
        Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(Control().GetForeColor() >> 24, 0xFFu) << at.x() << "," << at.y();
    }
    EXPECT_EQ(Control().GetForeColor(), 0xFF2040C0u) << "two swaps";
}

TEST_F(FormColorTest, CopyPutsTheHexDigitsOnTheClipboard)
{
    Control().SetForeColor(0xFFFF0000u);
    emit services.notices.colourChanged();
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // A release on the code opens the pop-up; its item copies.
    Send(form->LabelRGB,
        QMouseEvent(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton, {}));
    EXPECT_TRUE(form->PopupMenu->isVisible());
    form->CopyItem->trigger();
    form->PopupMenu->hide();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("FF0000"));
}

TEST_F(FormColorTest, PlaceAndVisibleFlagLastAcrossARestart)
{
    // No settings: left of where the navigator goes, at its top, shown.
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->visibleFlag);
    EXPECT_EQ(form->x(), main->x() + main->width() - 232 - form->width());
    EXPECT_EQ(form->y(), main->ClampBelowMenu(main->y()));

    // The panel reset, hidden or not: left of the navigator, at its top.
    form->hide();
    QWidget navi;
    navi.move(640, 150);
    size_t naviIndex = 0;
    while (std::string_view(kFormTable[naviIndex].instanceName) != "FormNavi")
        ++naviIndex;
    main->forms[naviIndex] = &navi;
    services.menuCommands->ResetPanelPositions(*main);
    main->forms[naviIndex] = nullptr;
    // Frame beside frame: the colour panel's frame ends where the navigator's begins.
    EXPECT_EQ(form->pos(), QPoint(640 - form->frameGeometry().width(), 150));
    EXPECT_TRUE(form->isVisible());

    // The Window menu's item hides it and keeps that; again shows it.
    QMenu* windowMenu = main->mainMenu->Submenu("WindowItem");
    QAction* item = main->mainMenu->Item("WindowColorItem");
    emit windowMenu->aboutToShow();
    ASSERT_TRUE(item->isEnabled());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->visibleFlag);
    emit windowMenu->aboutToShow();
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(form->visibleFlag);

    // Closed by the user, moved elsewhere before: it stays closed after
    // the settings are written and read by the next start.
    form->move(321, 234);
    form->close();
    EXPECT_FALSE(form->visibleFlag);
    RunShellStep(*main, TShellStep::SavePanelSettings);
    bool visible = true;
    int32_t left = 0;
    EXPECT_TRUE(main->config.GetBool("ColorWindow", "Visible", visible));
    EXPECT_FALSE(visible);
    EXPECT_TRUE(main->config.GetInt("ColorWindow", "Left", left));
    EXPECT_EQ(left, 321);
    TFormColor next(*main);
    next.FormCreate(main->config);
    EXPECT_FALSE(next.isVisible());
    EXPECT_FALSE(next.visibleFlag);
    EXPECT_EQ(next.pos(), QPoint(321, 234));

    // "Left" alone: shown there, the flag set.
    CConfigFile leftOnly;
    leftOnly.SetInt("ColorWindow", "Left", 77);
    TFormColor third(*main);
    third.FormCreate(leftOnly);
    EXPECT_TRUE(third.isVisible());
    EXPECT_TRUE(third.visibleFlag);
    EXPECT_EQ(third.x(), 77);
}

TEST_F(FormColorTest, HidePanelsBringsBackOnlyAPanelTheUserKeptOpen)
{
    ASSERT_TRUE(form->isVisible());
    main->TogglePanels();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->visibleFlag);
    main->panelToggleTime -= 1000;
    main->TogglePanels();
    EXPECT_TRUE(form->isVisible());

    form->close();
    main->panelToggleTime -= 1000;
    main->TogglePanels();
    main->panelToggleTime -= 1000;
    main->TogglePanels();
    EXPECT_FALSE(form->isVisible());
}

TEST_F(FormColorTest, KeysAndWheelGoToTheActivePage)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    Send(form, QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    EXPECT_TRUE(window->input.Keys().IsOnlyKeyDown(0x41));
    Send(form, QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier));
    EXPECT_TRUE(window->input.Keys().IsNoKeyDown());

    const double zoom = window->view.Info().Zoom();
    Send(form,
        QWheelEvent(QPointF(60, 60), form->mapToGlobal(QPointF(60, 60)), QPoint(), QPoint(0, -120), Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false));
    EXPECT_GT(window->view.Info().Zoom(), zoom);
}

} // namespace
} // namespace kiln

namespace kiln {
namespace {

uint32_t g_ticks = 1000;
uint32_t FakeTicks()
{
    return g_ticks;
}

// As a user meets the panel: a new page, a black stroke, red picked in the
// colour square, a second stroke.
class ColourRoadTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        SetTickSource(FakeTicks);
        main = test::MakeScratchMainForm(scratch, services);
        test::CreateForms(*main, { "FormColor", "FormNew" });
        main->resize(900, 700);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetTickSource(nullptr);
    }
    static void Drag(QWidget* target, Qt::MouseButton button, const std::vector<QPoint>& path)
    {
        test::DragMouse(target, button, path, &g_ticks);
    }
    // A stroke across the canvas, dy below its centre.
    static std::vector<QPoint> StrokePath(QWidget* canvas, int dy)
    {
        std::vector<QPoint> path;
        const QPoint centre = canvas->rect().center();
        for (int i = 0; i <= 10; ++i)
            path.push_back(centre + QPoint(-100 + 20 * i, dy + (i % 3) * 4));
        return path;
    }
    static std::vector<uint32_t> Inked(const TMDIChild& window, const NRECT& r)
    {
        std::vector<uint32_t> out;
        const CMangaLayer* layer = window.engine->GetActiveLayer();
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                if (const uint32_t p = layer->pixels32.GetPixel(x, y); p >> 24)
                    out.push_back(p);
        return out;
    }
};

TEST_F(ColourRoadTest, RedPickedInTheSquareDrawsTheNextStrokeRed)
{
    auto* colour = qobject_cast<TFormColor*>(main->FindForm("FormColor"));
    ASSERT_NE(colour, nullptr);
    ASSERT_TRUE(colour->isVisible());

    // File > New with the dialog's own settings, then 100 %.
    QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TFormNew*>(main->FindForm("FormNew"));
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    emit main->mainMenu->Submenu("FileItem")->aboutToShow();
    main->mainMenu->Item("FileNewItem")->trigger();
    QApplication::processEvents();
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->ready);
    emit main->mainMenu->Submenu("ViewItem")->aboutToShow();
    main->mainMenu->Item("ViewZoom100Item")->trigger();
    QApplication::processEvents();

    QWidget* canvas = window->Canvas;
    Drag(canvas, Qt::LeftButton, StrokePath(canvas, -60));
    ASSERT_EQ(window->undo.GetCount(), 1);
    const NRECT first = window->undo.PeekUndo()->rect;
    const std::vector<uint32_t> firstInk = Inked(*window, first);
    ASSERT_GT(firstInk.size(), 200u);

    // From the middle of the square past its top-right corner: pure red.
    Drag(colour, Qt::LeftButton,
        { QPoint(kSquareX + 64, kSquareY + 64), QPoint(kSquareX + 110, kSquareY + 20),
            QPoint(kSquareX + 200, kSquareY - 30) });
    EXPECT_EQ(services.control->GetForeColor(), 0xFFFF0000u);
    EXPECT_EQ(colour->LabelRGB->text(), "#FF0000");

    Drag(canvas, Qt::LeftButton, StrokePath(canvas, 60));
    ASSERT_EQ(window->undo.GetCount(), 2);
    const NRECT second = window->undo.PeekUndo()->rect;
    EXPECT_GE(second.y, first.y + first.height) << "the strokes lie apart";
    const std::vector<uint32_t> secondInk = Inked(*window, second);
    ASSERT_GT(secondInk.size(), 200u);
    int core = 0;
    for (const uint32_t p : secondInk) {
        EXPECT_EQ(p & 0x00FFFFFFu, 0xFF0000u) << std::hex << p;
        core += p == 0xFFFF0000u;
    }
    EXPECT_GT(core, 100) << "an opaque red core";
    EXPECT_EQ(Inked(*window, first), firstInk) << "the first stroke stays as it was";
    for (const uint32_t p : firstInk)
        EXPECT_EQ(p & 0x00FFFFFFu, 0u) << std::hex << p;

    if (const char* shots = std::getenv("PW_TEST_SHOTS")) {
        colour->grab().save(QString::fromUtf8(shots) + "/colour-panel-red.png");
        window->Canvas->grab().save(QString::fromUtf8(shots) + "/colour-road-strokes.png");
        main->grab().save(QString::fromUtf8(shots) + "/colour-road-main.png");
    }
}

} // namespace
} // namespace kiln
