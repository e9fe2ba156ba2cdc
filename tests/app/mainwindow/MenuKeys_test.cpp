// The keys of the menus and the tool letters as a user presses them: with
// the menu open, after it closed, after a message box, after a panel was
// clicked, each press once and never an ambiguous key.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/WindowCalls.h"
#include "dialogs/TFormNew.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaUndo.h"
#include "platform/KeyState.h"
#include "platform_qt/KeyStateFilter.h"
#include "shortcuts/TShortcutKeys.h"
#include "support/QtTestSuite.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"

#include "app/MenuRoad.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Every line Qt writes while a test runs.
std::vector<std::string>* capturedMessages = nullptr;

void CaptureMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    if (capturedMessages)
        capturedMessages->push_back(text.toStdString());
}

class MenuKeysTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        ResetShortcutKeys();
        QApplication::instance()->installEventFilter(&keyTable);
        capturedMessages = &messages;
        previousHandler = qInstallMessageHandler(CaptureMessage);
        // The whole program, as it starts.
        StartMainWindow({});
    }
    void TearDown() override
    {
        // A dialog a command left open must not outlive the window.
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        qInstallMessageHandler(previousHandler);
        capturedMessages = nullptr;
        QApplication::instance()->removeEventFilter(&keyTable);
        test::MenuRoadSuite::TearDown();
    }

    // An A4 page made through File > New as a user makes it.
    TMDIChild* NewPage()
    {
        TMDIChild* window = NewA4Page();
        EXPECT_NE(window, nullptr);
        return window;
    }
    // A pen stroke across the middle of the window's canvas.
    void Stroke(TMDIChild& window, int dy = 0)
    {
        window.Canvas->setFocus();
        Drag(window, window.Canvas->rect().center() + QPoint(-60, dy), QPoint(10, 3));
    }

    // Sends the key as a hand does: to whatever has the keyboard (the open
    // menu first), press and release.
    void Press(const QKeySequence& keys)
    {
        QWidget* target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        // Offscreen, a closed menu leaves no window active: the keys go to
        // the main window as they would on a desktop.
        if (!target)
            target = main.get();
        QTest::keyClick(target, keys[0].key(), keys[0].keyboardModifiers());
        QApplication::processEvents();
    }
    // Opens a menu of the menu bar as a click on its title does.
    void OpenMenu(const char* menuName)
    {
        QMenu* menu = main->mainMenu->Submenu(menuName);
        ASSERT_NE(menu, nullptr);
        main->menuBar()->setActiveAction(menu->menuAction());
        QApplication::processEvents();
        ASSERT_TRUE(menu->isVisible()) << menuName;
    }
    // A message box over the program, closed again by its OK.
    void ShowMessageBox()
    {
        QTimer::singleShot(0, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                box->accept();
        });
        QMessageBox::information(main.get(), QStringLiteral("Panelwise"), QStringLiteral("OK"));
        QApplication::processEvents();
    }
    bool SawAmbiguousKey() const
    {
        for (const std::string& line : messages)
            if (line.find("Ambiguous shortcut") != std::string::npos)
                return true;
        return false;
    }
    void ActivateMain()
    {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), test::kEventWaitMs));
    }

    // A key event as the window system hands it over, with its time: a
    // press offered to the shortcuts first, as Qt does.
    static void SendTimedKey(QWidget* widget, QEvent::Type type, Qt::Key key, quint64 time)
    {
        if (type == QEvent::KeyPress && qt_sendShortcutOverrideEvent(widget, time, key, Qt::NoModifier))
            return;
        QKeyEvent event(type, key, Qt::NoModifier);
        event.setTimestamp(time);
        QSpontaneKeyEvent::setSpontaneous(&event);
        QApplication::instance()->notify(widget, &event);
        QApplication::processEvents();
    }

    KeyStateFilter keyTable;
    std::vector<std::string> messages;
    QtMessageHandler previousHandler = nullptr;
};

// A keyed item, its menu, its key, and what makes its command able to run
// before each press.
struct TMenuKeyCase {
    const char* item;
    const char* menu;
    const char* keys;
    std::function<void()> prepare;
};

TEST_F(MenuKeysTest, EachMenuKeyRunsItsCommandOncePerPressWhereverTheFocusWas)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const auto stroke = [this, window] { Stroke(*window); };
    const auto strokeAndUndo = [this, window] {
        Stroke(*window);
        main->EditUndoRedo(0);
    };
    const auto selectAll = [this] { Pick("SelectAllItem", "SelectItem"); };
    const auto nothing = [] {};
    // File > New opens its dialog, whose OK a hand clicks once it shows.
    int pagesMade = 0;
    QTimer newPageHand;
    QObject::connect(&newPageHand, &QTimer::timeout, main.get(), [this, &pagesMade] {
        auto* form = qobject_cast<TFormNew*>(main->FindForm("FormNew"));
        if (form && form->isVisible() && QApplication::activeModalWidget() == form) {
            ++pagesMade;
            QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
        }
    });
    newPageHand.start(5);
    const TMenuKeyCase cases[] = {
        { "FileNewItem", "FileItem", "Ctrl+N", nothing },
        { "EditUndoItem", "EditItem", "Ctrl+Z", stroke },
        { "EditRedoItem", "EditItem", "Ctrl+Y", strokeAndUndo },
        { "SelectClearItem", "SelectItem", "Ctrl+D", selectAll },
        { "EditFillItem", "EditItem", "Ins", nothing },
        { "EditClearItem", "EditItem", "Del", nothing },
    };
    for (const TMenuKeyCase& c : cases) {
        SCOPED_TRACE(c.item);
        int runs = 0;
        const QMetaObject::Connection counting
            = QObject::connect(Item(c.item), &QAction::triggered, main.get(), [&runs] { ++runs; });
        const QKeySequence keys(QString::fromLatin1(c.keys));
        // The menu shows the key beside the caption.
        EXPECT_TRUE(Item(c.item)->text().contains('\t')) << Item(c.item)->text().toStdString();
        const auto next = [&] {
            // The fill and clear keys act at most every 150 ms.
            ticks += 200;
            c.prepare();
        };
        ActivateMain();
        next();
        OpenMenu(c.menu);
        Press(keys);
        EXPECT_EQ(runs, 1) << "with the menu open";
        // Escape closes the menu and leaves the menu bar with the keys.
        Press(QKeySequence(Qt::Key_Escape));
        next();
        Press(keys);
        EXPECT_EQ(runs, 2) << "after the menu closed";
        if (QMenu* menu = main->mainMenu->Submenu(c.menu))
            menu->hide();
        main->menuBar()->setActiveAction(nullptr);
        ActivateMain();
        ShowMessageBox();
        // Offscreen nothing hands the activation back after a dialog, as a
        // window system does.
        ActivateMain();
        next();
        Press(keys);
        EXPECT_EQ(runs, 3) << "after a message box";
        QWidget* panel = main->FindForm("FormLayer");
        ASSERT_NE(panel, nullptr);
        panel->show();
        panel->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(panel, test::kEventWaitMs));
        panel->setFocus();
        next();
        Press(keys);
        EXPECT_EQ(runs, 4) << "after a panel was clicked";
        ActivateMain();
        main->setFocus();
        next();
        Press(keys);
        EXPECT_EQ(runs, 5) << "with the main window itself focused";
        QObject::disconnect(counting);
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
        // Ctrl+N made a page each time; the table's page stays the active one.
        main->MDIArea->setActiveSubWindow(window);
        QApplication::processEvents();
    }
    EXPECT_EQ(pagesMade, 5) << "Ctrl+N made a page at each press";
    EXPECT_EQ(main->MDIArea->subWindowList().size(), 6);
    EXPECT_FALSE(SawAmbiguousKey());
}

// A tool letter, and the tool it leaves current.
struct TToolLetterCase {
    Qt::Key key;
    const char* tool;
    bool (*chosen)(const TMangaToolMode&);
};

// The tool letters one after another after one click on the page, and each
// again after a menu and a message box: a letter never needs another click.
TEST_F(MenuKeysTest, ToolLettersFollowOneAnotherAfterOneClickOnThePage)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    const TToolLetterCase letters[] = {
        { Qt::Key_E, "eraser", [](const TMangaToolMode& m) { return m.IsEraser(); } },
        { Qt::Key_B, "brush", [](const TMangaToolMode& m) { return m.IsPaint(); } },
        { Qt::Key_M, "rectangle selection",
            [](const TMangaToolMode& m) {
                return m.kind == TMangaToolMode::kSelect && m.selectMode == kSelectRectSub;
            } },
        { Qt::Key_O, "object", [](const TMangaToolMode& m) { return m.kind == TMangaToolMode::kObject; } },
        { Qt::Key_G, "bucket", [](const TMangaToolMode& m) { return m.IsBucket(); } },
        { Qt::Key_S, "stamp", [](const TMangaToolMode& m) { return m.IsStamp(); } },
    };
    const TMangaToolMode& tool = services.toolMode;
    ActivateMain();
    // One click on the page with the brush.
    const QPoint at = window->Canvas->rect().center() + QPoint(-37, 21);
    window->Canvas->setFocus();
    test::SendMouse(window->Canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    test::SendMouse(window->Canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    for (const TToolLetterCase& letter : letters) {
        ticks += 200;
        Press(QKeySequence(letter.key));
        EXPECT_TRUE(letter.chosen(tool)) << letter.tool << " after the letters before it";
    }
    // X swaps the colours, and again back.
    const uint32_t fore = services.control->GetForeColor();
    const uint32_t back = services.control->GetBackColor();
    ASSERT_NE(fore, back);
    Press(QKeySequence(Qt::Key_X));
    EXPECT_EQ(services.control->GetForeColor(), back);
    Press(QKeySequence(Qt::Key_X));
    EXPECT_EQ(services.control->GetForeColor(), fore);

    for (const TToolLetterCase& letter : letters) {
        OpenMenu("EditItem");
        Press(QKeySequence(Qt::Key_Escape));
        if (QMenu* menu = main->mainMenu->Submenu("EditItem"))
            menu->hide();
        main->menuBar()->setActiveAction(nullptr);
        ticks += 200;
        Press(QKeySequence(letter.key));
        EXPECT_TRUE(letter.chosen(tool)) << letter.tool << " after a menu";
    }
    for (const TToolLetterCase& letter : letters) {
        ShowMessageBox();
        ActivateMain();
        ticks += 200;
        Press(QKeySequence(letter.key));
        EXPECT_TRUE(letter.chosen(tool)) << letter.tool << " after a message box";
    }
}

// Insert fills once per press: a tap between two ticks of the watch timer
// counts, and a key held over many ticks and repeats fills once.
TEST_F(MenuKeysTest, InsertFillsOncePerPressWhateverItsLength)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    ActivateMain();
    window->Canvas->setFocus();
    const int32_t before = window->undo.GetCount();

    // A tap: press and release with no tick between them.
    ticks += 200;
    QTest::keyPress(window->Canvas, Qt::Key_Insert);
    QTest::keyRelease(window->Canvas, Qt::Key_Insert);
    QApplication::processEvents();
    main->TimerWatchTimer();
    EXPECT_EQ(window->undo.GetCount(), before + 1) << "a tap fills once";

    // A long hold: the press, then ticks and the keyboard's repeats for a
    // second, then the release.
    ticks += 200;
    QTest::keyPress(window->Canvas, Qt::Key_Insert);
    for (int i = 0; i < 20; ++i) {
        ticks += 50;
        main->TimerWatchTimer();
        qt_sendShortcutOverrideEvent(window->Canvas, ticks, Qt::Key_Insert, Qt::NoModifier, QString(), true);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(window->Canvas, &repeat);
        QApplication::processEvents();
    }
    QTest::keyRelease(window->Canvas, Qt::Key_Insert);
    main->TimerWatchTimer();
    QApplication::processEvents();
    EXPECT_EQ(window->undo.GetCount(), before + 2) << "a long hold fills once";
}

// A held Insert as X sends it: release and press pairs, each pair of one
// time, none marked as a repeat. It fills once and stays held; the next
// press fills again.
TEST_F(MenuKeysTest, InsertHeldAsReleaseAndPressPairsOfOneTimeFillsOnce)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    ActivateMain();
    window->Canvas->setFocus();
    const int32_t before = window->undo.GetCount();
    quint64 time = 5000;
    ticks += 200;
    SendTimedKey(window->Canvas, QEvent::KeyPress, Qt::Key_Insert, time);
    ASSERT_EQ(window->undo.GetCount(), before + 1) << "the press fills";
    for (int i = 0; i < 30; ++i) {
        // Well past the fill key's 150 ms each time, so only the rule for
        // repeats can hold a fill back.
        ticks += 200;
        time += 33;
        SendTimedKey(window->Canvas, QEvent::KeyRelease, Qt::Key_Insert, time);
        SendTimedKey(window->Canvas, QEvent::KeyPress, Qt::Key_Insert, time);
        EXPECT_TRUE(IsKeyDown(VK_INSERT)) << "held through repeat " << i;
    }
    EXPECT_EQ(window->undo.GetCount(), before + 1) << "a second of holding fills once";
    time += 40;
    SendTimedKey(window->Canvas, QEvent::KeyRelease, Qt::Key_Insert, time);
    EXPECT_FALSE(IsKeyDown(VK_INSERT));
    ticks += 200;
    time += 90;
    SendTimedKey(window->Canvas, QEvent::KeyPress, Qt::Key_Insert, time);
    SendTimedKey(window->Canvas, QEvent::KeyRelease, Qt::Key_Insert, time + 70);
    EXPECT_EQ(window->undo.GetCount(), before + 2) << "a new press fills again";
}

// A quick Ctrl+N: the releases of N and Ctrl come while the new-page dialog
// is up, and the main window, which has the keyboard at the window system,
// drops them. Once the dialog closed no key is held: a tool letter picks its
// tool, and only its own.
TEST_F(MenuKeysTest, KeysLetGoWhileTheNewPageDialogIsUpAreNotHeldAfterIt)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    ActivateMain();
    window->Canvas->setFocus();
    QWindow* screenWindow = main->windowHandle();
    ASSERT_NE(screenWindow, nullptr);
    bool dialogSeen = false;
    bool releasesDropped = false;
    // A hand that lets go of both keys once the dialog is up, then clicks OK.
    QTimer hand;
    QObject::connect(&hand, &QTimer::timeout, main.get(), [&] {
        auto* form = qobject_cast<TFormNew*>(main->FindForm("FormNew"));
        if (dialogSeen || !form || !form->isVisible() || QApplication::activeModalWidget() != form)
            return;
        dialogSeen = true;
        hand.stop();
        QTest::keyRelease(screenWindow, Qt::Key_N, Qt::ControlModifier);
        QTest::keyRelease(screenWindow, Qt::Key_Control, Qt::NoModifier);
        // The blocked window dropped Ctrl's release: the table still holds
        // Ctrl, which would keep every single-key shortcut off.
        releasesDropped = IsKeyDown(VK_CONTROL);
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    hand.start(5);
    QTest::keyPress(screenWindow, Qt::Key_Control, Qt::NoModifier);
    QTest::keyPress(screenWindow, Qt::Key_N, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(dialogSeen);
    EXPECT_TRUE(releasesDropped);
    EXPECT_FALSE(IsKeyDown('N'));
    EXPECT_FALSE(IsKeyDown(VK_CONTROL));
    ActivateMain();
    ticks += 200;
    Press(QKeySequence(Qt::Key_M));
    const TMangaToolMode& tool = services.toolMode;
    EXPECT_EQ(tool.kind, TMangaToolMode::kSelect) << "M picks the rectangle selection, not N's rectangle fill";
    EXPECT_EQ(tool.selectMode, kSelectRectSub);
}

// With the Edit menu open, Ctrl+Z undoes and the open menu offers 重做 at
// once; Ctrl+Y turns it back.
TEST_F(MenuKeysTest, TheOpenMenuFollowsTheCommandsItsKeysRun)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    ActivateMain();
    Stroke(*window);
    OpenMenu("EditItem");
    QAction* undo = Item("EditUndoItem");
    QAction* redo = Item("EditRedoItem");
    ASSERT_TRUE(undo->isEnabled());
    ASSERT_FALSE(redo->isEnabled());
    Press(QKeySequence(QStringLiteral("Ctrl+Z")));
    ASSERT_TRUE(main->mainMenu->Submenu("EditItem")->isVisible());
    EXPECT_FALSE(undo->isEnabled()) << "nothing left to undo";
    EXPECT_TRUE(redo->isEnabled()) << "the stroke can be redone";
    Press(QKeySequence(QStringLiteral("Ctrl+Y")));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
}

// The first reproduction: a layer row clicked, a stroke, the Edit
// menu opened, Ctrl+Z: the stroke is gone; and the keys go on working.
TEST_F(MenuKeysTest, CtrlZAfterOpeningTheEditMenuUndoesTheStroke)
{
    TMDIChild* window = NewPage();
    ASSERT_NE(window, nullptr);
    QWidget* layers = main->FindForm("FormLayer");
    ASSERT_NE(layers, nullptr);
    layers->show();
    layers->activateWindow();
    layers->setFocus();
    ActivateMain();
    Stroke(*window);
    ASSERT_EQ(window->undo.GetCount(), 1);
    const CMangaLayer* layer = window->engine->GetActiveLayer();
    ASSERT_TRUE(layer->pixels32.HasAnyTile());

    OpenMenu("EditItem");
    Press(QKeySequence(QStringLiteral("Ctrl+Z")));
    EXPECT_FALSE(window->undo.CanUndo()) << "the stroke was undone";
    EXPECT_FALSE(window->engine->GetActiveLayer()->pixels32.HasAnyTile());
    Press(QKeySequence(Qt::Key_Escape));
    Press(QKeySequence(QStringLiteral("Ctrl+Y")));
    EXPECT_TRUE(window->engine->GetActiveLayer()->pixels32.HasAnyTile()) << "redone with the menu closed";
    EXPECT_FALSE(SawAmbiguousKey());
    if (const char* folder = std::getenv("PW_SCREENSHOT_DIR"))
        main->grab().save(QString::fromLocal8Bit(folder) + "/menu-keys-undo.png");
}

} // namespace
} // namespace kiln
