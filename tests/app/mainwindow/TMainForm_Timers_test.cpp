#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/ApplicationHooks.h"
#include "app/shell/FormTable.h"
#include "app/shell/WindowCalls.h"

#include "commands/EditSelect.h"
#include "dialogs/TFormDither.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"

#include "app/MainFormFixture.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"
#include "toolstate/TMangaToolMode.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QMdiArea>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
namespace {

uint32_t g_now = 100000;
uint32_t g_step = 0;
// The fake clock: each reading moves it on by g_step.
uint32_t FakeNow()
{
    const uint32_t now = g_now;
    g_now += g_step;
    return now;
}

class TimersTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        main = test::MakeScratchMainForm(scratch, services);
        main->show();
        SetTickSource(FakeNow);
        g_step = 0;
        ClearKeyState();
    }
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetTickSource(nullptr);
    }
    TMDIChild* NewPage()
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, 200, 150, 350, 2, -1));
        return ActiveDocumentWindow(*main);
    }
    int FormIndex(const char* name) const
    {
        for (int i = 0; i < kFormCount; ++i)
            if (std::string(kFormTable[i].instanceName) == name)
                return i;
        return -1;
    }
};

TEST_F(TimersTest, AntIntervalFollowsTheTimeTheAntsTook)
{
    NewPage();
    struct Case {
        uint32_t ms;
        int interval;
    } cases[] = { { 100, 200 }, { 150, 500 }, { 200, 500 }, { 250, 1000 }, { 300, 1000 }, { 301, 1500 }, { 0, 200 } };
    for (const Case& c : cases) {
        // The timer reads the clock before and after drawing.
        g_step = c.ms;
        main->TimerAntTimer();
        g_step = 0;
        EXPECT_EQ(main->TimerAnt->interval(), c.interval) << c.ms;
    }
}

TEST_F(TimersTest, TabHidesTheFlaggedPanelsAndTheNextTabShowsThemAgain)
{
    QWidget brush, layer;
    main->forms[size_t(FormIndex("FormBrush"))] = &brush;
    main->forms[size_t(FormIndex("FormLayer"))] = &layer;
    brush.show();
    layer.show();
    main->settings.hidePanel.fill(false);
    main->settings.hidePanel[3] = true; // brush
    main->TogglePanels();
    EXPECT_FALSE(brush.isVisible());
    EXPECT_TRUE(layer.isVisible());
    EXPECT_FALSE(main->panelsShown);
    // A second press within 300 ms is the same press.
    g_now += 299;
    main->TogglePanels();
    EXPECT_FALSE(brush.isVisible());
    g_now += 1;
    main->TogglePanels();
    EXPECT_TRUE(brush.isVisible());
    EXPECT_TRUE(main->panelsShown);
    main->forms[size_t(FormIndex("FormBrush"))] = nullptr;
    main->forms[size_t(FormIndex("FormLayer"))] = nullptr;
}

TEST_F(TimersTest, KeyActionsRepeatAtMostEvery150Ms)
{
    TMDIChild* window = NewPage();
    // With everything selected each clear and fill is one undo step.
    EditSelectAll(window->input);
    const int32_t selected = window->undo.GetCount();
    const std::pair<uint32_t, int> steps[] = { { 0, 1 }, { 50, 1 }, { 149, 1 }, { 150, 2 }, { 300, 3 } };
    const uint32_t start = g_now;
    for (const auto& [at, clears] : steps) {
        g_now = start + at;
        main->KeyClear();
        EXPECT_EQ(window->undo.GetCount() - selected, clears) << at;
    }
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Clear (Selected)");
    // The throttle is shared with the fill.
    main->KeyFill();
    EXPECT_EQ(window->undo.GetCount() - selected, 3);
    g_now += 150;
    main->KeyFill();
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Fill (Selected)");
    // On a vector layer the selected objects go instead.
    g_now += 150;
    test::CreateForms(*main, { "FormObject" });
    int32_t index = 0;
    CMangaLayer* vectors = window->engine->AddVectorLayer(&index);
    window->engine->SetActiveLayer(index);
    window->engine->AddVectorObject(vectors, 0);
    main->KeyClear();
    EXPECT_EQ(vectors->vectors.objects.GetCount(), 0);
    EXPECT_EQ(window->undo.GetCount() - selected, 5);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Vector (Delete)");
}

TEST_F(TimersTest, AWindowChangeResetsTheNewHandlersKeysOnce)
{
    TMDIChild* window = NewPage();
    main->TimerWatchTimer();
    window->input.KeyDown(VK_SPACE);
    ASSERT_FALSE(window->input.IsKeyboardIdle());
    // The same window on the next tick: nothing is reset.
    main->TimerWatchTimer();
    EXPECT_FALSE(window->input.IsKeyboardIdle());

    TMDIChild* second = NewPage();
    second->input.KeyDown(VK_SPACE);
    g_now += 1234;
    main->TimerWatchTimer();
    EXPECT_TRUE(second->input.IsKeyboardIdle());
    EXPECT_EQ(second->input.keyMode, CMangaEvent::kKeyNone);
    EXPECT_EQ(second->activationTime, g_now);
}

// The dither follows the active page's dpi when the window changes: the
// halftone screen is rebuilt for a page of another dpi, kept for one of the
// same.
TEST_F(TimersTest, AWindowChangeKeepsTheDitherInStepWithThePage)
{
    test::CreateForms(*main, { "FormDither" });
    ASSERT_NE(qobject_cast<TFormDither*>(main->FindForm("FormDither")), nullptr);
    CDither& dither = main->system->dither;
    ASSERT_TRUE(NewDocumentWithPresets(services, 200, 150, 600, 2, -1));
    TMDIChild* first = ActiveDocumentWindow(*main);
    ASSERT_TRUE(NewDocumentWithPresets(services, 120, 90, 350, 2, -1));
    TMDIChild* second = ActiveDocumentWindow(*main);
    main->TimerWatchTimer();
    EXPECT_EQ(dither.GetDpi(), 350);
    EXPECT_EQ(dither.GetStyle(), 0);

    main->MDIArea->setActiveSubWindow(first);
    QApplication::processEvents();
    ASSERT_EQ(ActiveDocumentWindow(*main), first);
    main->TimerWatchTimer();
    EXPECT_EQ(dither.GetDpi(), 600);
    main->MDIArea->setActiveSubWindow(second);
    QApplication::processEvents();
    main->TimerWatchTimer();
    EXPECT_EQ(dither.GetDpi(), 350);
}

// A rectangle selection dragged out of the window to its left and below it
// scrolls the view 40 window pixels a tick towards the pointer: the page
// moves right and up; back inside, it stays.
TEST_F(TimersTest, ADragOutOfTheWindowScrollsFortyPixelsATick)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    window->ZoomTo(4.0);
    services.toolMode.kind = TMangaToolMode::kSelect;
    services.toolMode.selectMode = kSelectRectSub;
    window->input.buttonHeld = true;
    QWidget* canvas = window->Canvas;
    const auto shownAt = [&] { return window->view.Info().DocToScreenUnrotated(100, 75); };
    const DPoint start = shownAt();

    QCursor::setPos(canvas->mapToGlobal(QPoint(-5, canvas->height() + 7)));
    main->TimerTabletTimer();
    const DPoint once = shownAt();
    EXPECT_DOUBLE_EQ(once.x - start.x, 40.0);
    EXPECT_DOUBLE_EQ(once.y - start.y, -40.0);
    main->TimerTabletTimer();
    EXPECT_DOUBLE_EQ(shownAt().x - start.x, 80.0);

    QCursor::setPos(canvas->mapToGlobal(QPoint(30, 20)));
    main->TimerTabletTimer();
    EXPECT_DOUBLE_EQ(shownAt().x - start.x, 80.0) << "inside the window: no scroll";
    window->input.buttonHeld = false;
}

TEST_F(TimersTest, ForwardedKeysReachTheActiveDocument)
{
    main->ForwardKeyDown(VK_SPACE); // no document: nothing to do
    TMDIChild* window = NewPage();
    main->ForwardKeyDown(VK_SPACE);
    EXPECT_EQ(window->input.keyMode, CMangaEvent::kKeyHandMove);
    main->ForwardKeyUp(VK_SPACE);
    EXPECT_EQ(window->input.keyMode, CMangaEvent::kKeyNone);
}

// A widget that notes the keys that reach it.
class KeyProbe : public QWidget {
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        ++keys;
        event->accept();
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        ++keys;
        event->accept();
    }
};

TEST_F(TimersTest, AltWithSpaceAndALongAltBelongToTheDocument)
{
    TMDIChild* window = NewPage();
    // Keys go through the application as the screen delivers them, here to
    // a widget in the document window that is not the canvas (the menu bar
    // or a panel would hold the focus as often): the main window's look at
    // every event takes the document's keys before any widget does.
    KeyProbe probe;
    probe.setParent(window);
    const auto offer = [&](QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, key, modifiers);
        const int before = probe.keys;
        QApplication::sendEvent(&probe, &event);
        return probe.keys == before;
    };
    // Alt alone goes its usual way (the window hands it on itself).
    EXPECT_FALSE(offer(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier));
    SetKeyDown(VK_MENU, true);
    window->input.KeyDown(VK_MENU);
    window->altPressTime = g_now;
    // Space with Alt held: the view-rotation keys, kept from the menu bar.
    EXPECT_TRUE(offer(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier));
    EXPECT_EQ(window->input.keyMode, CMangaEvent::kKeyHandRotate);

    // The consumed press still counts in the key table.
    EXPECT_TRUE(IsKeyDown(VK_SPACE));
    SetKeyDown(VK_SPACE, false);
    window->input.KeyUp(VK_SPACE);

    // Released after half a second: the document's release, and the key
    // table's.
    g_now += 500;
    EXPECT_TRUE(offer(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
    EXPECT_TRUE(window->input.IsKeyboardIdle());
    EXPECT_FALSE(IsKeyDown(VK_MENU));

    // A short tap is left to the system.
    window->input.KeyDown(VK_MENU);
    window->altPressTime = g_now;
    g_now += ApplicationHooks::kLongAltMs;
    EXPECT_FALSE(offer(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier));
    EXPECT_FALSE(window->input.IsKeyboardIdle());
}

} // namespace
} // namespace kiln
