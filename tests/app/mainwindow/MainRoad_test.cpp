// The main road as a new user meets it, driven only through the main
// window's menus, its dialogs and pointer events on the canvas: a new A4
// page, a pen stroke, undo and redo, Save As, close, File > Open, and the
// same pixels again; the bucket filling a ring drawn with the pen.
#include "app/document/TMDIChild.h"
#include "app/mainwindow/MainMenu.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/FormTable.h"
#include "app/shell/ShellSteps.h"

#include "dialogs/TFormNew.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/KeyStateFilter.h"
#include "shortcuts/TShortcutKeys.h"
#include "util/CTileAllocator.h"

#include "app/FileDialogAnswer.h"
#include "app/MainFormFixture.h"
#include "app/MenuDriver.h"
#include "app/MenuRoad.h"
#include "app/NewPageOfSize.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

class MainRoadTest : public test::MenuRoadSuite {
protected:
    void SetUp() override
    {
        test::MenuRoadSuite::SetUp();
        std::filesystem::create_directories(scratch / "pages");
        // The new-canvas dialog; the panels play no part on this road.
        StartMainWindow({ "FormNew" });
    }

    // The active layer's pixels inside r.
    static std::vector<uint32_t> Pixels(const TMDIChild& window, const NRECT& r)
    {
        std::vector<uint32_t> out;
        const CMangaLayer* layer = window.engine->GetActiveLayer();
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                out.push_back(layer->pixels32.GetPixel(x, y));
        return out;
    }
    static int CountInk(const std::vector<uint32_t>& pixels)
    {
        int count = 0;
        for (const uint32_t p : pixels)
            count += (p >> 24) != 0;
        return count;
    }

    static constexpr int kBucketButton = 12;
    // The active layer's pixel under a canvas point.
    static uint32_t PixelUnder(const TMDIChild& window, QPoint at)
    {
        const DPoint doc = window.view.ScreenToDoc(at.x(), at.y());
        return window.engine->GetActiveLayer()->pixels32.GetPixel(
            static_cast<int32_t>(std::floor(doc.x)), static_cast<int32_t>(std::floor(doc.y)));
    }
    static void Shot(const TMDIChild& window, const char* name)
    {
        if (const char* shots = std::getenv("PW_TEST_SHOTS"))
            test::ShownCanvas(window).save(QString::fromUtf8(shots) + "/" + name);
    }
};

TEST_F(MainRoadTest, NewPageStrokeUndoRedoSaveCloseAndOpenGiveTheSamePage)
{
    TMDIChild* window = NewA4Page();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->ready);
    EXPECT_EQ(window->engine->width, 4960);
    EXPECT_EQ(window->engine->height, 7015);
    EXPECT_FALSE(Enabled("EditUndoItem", "EditItem"));

    // View > 100%, so that the stroke shows at its own size.
    Pick("ViewZoom100Item", "ViewItem");
    EXPECT_DOUBLE_EQ(window->view.Info().Zoom(), 1.0);
    QApplication::processEvents();
    const QImage blank = test::ShownCanvas(*window);

    // A pen stroke with the left button across the middle of the canvas,
    // one move every 30 ms as a hand makes them.
    QWidget* canvas = window->Canvas;
    const QPoint centre = canvas->rect().center();
    std::vector<QPoint> path;
    for (int i = 0; i <= 10; ++i)
        path.push_back(centre + QPoint(-100 + 20 * i, -40 + (i * i) * 8 / 10));
    Send(canvas,
        QMouseEvent(QEvent::MouseButtonPress, path.front(), canvas->mapToGlobal(path.front()), Qt::LeftButton,
            Qt::LeftButton, {}));
    EXPECT_TRUE(window->input.StrokeStarted());
    for (size_t i = 1; i < path.size(); ++i) {
        ticks += 30;
        Send(canvas,
            QMouseEvent(QEvent::MouseMove, path[i], canvas->mapToGlobal(path[i]), Qt::NoButton, Qt::LeftButton, {}));
    }
    ticks += 30;
    Send(canvas,
        QMouseEvent(QEvent::MouseButtonRelease, path.back(), canvas->mapToGlobal(path.back()), Qt::LeftButton,
            Qt::NoButton, {}));
    QApplication::processEvents();
    EXPECT_FALSE(window->input.StrokeStarted());

    // One brush step in the store, covering the stroke, and ink inside it.
    ASSERT_EQ(window->undo.GetCount(), 1);
    const NRECT area = window->undo.PeekUndo()->rect;
    EXPECT_GT(area.width, 150);
    const std::vector<uint32_t> drawn = Pixels(*window, area);
    EXPECT_GT(CountInk(drawn), 200);
    const QImage stroked = test::ShownCanvas(*window);
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        stroked.save(QString::fromUtf8(shots) + "/main-road-stroke.png");
    EXPECT_EQ(test::CountDark(blank), 0);
    EXPECT_GT(test::CountDark(stroked), 200) << "the stroke shows on the canvas";

    // Edit > Undo takes it away, on the page and on the screen; Redo
    // brings it back.
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(CountInk(Pixels(*window, area)), 0);
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        test::ShownCanvas(*window).save(QString::fromUtf8(shots) + "/main-road-undone.png");
    EXPECT_EQ(test::CountDark(test::ShownCanvas(*window)), 0);
    Pick("EditRedoItem", "EditItem");
    EXPECT_EQ(Pixels(*window, area), drawn);
    EXPECT_EQ(test::CountDark(test::ShownCanvas(*window)), test::CountDark(stroked));

    // Zoom out and mirror the view: only the picture changes, not the page.
    Pick("ViewZoomOutItem", "ViewItem");
    EXPECT_LT(window->view.Info().Zoom(), 1.0);
    Pick("ViewMirrorItem", "ViewItem");
    EXPECT_TRUE(window->view.Info().IsMirrored());
    EXPECT_GT(test::CountDark(test::ShownCanvas(*window)), 0);
    Pick("ViewAllEndItem", "ViewItem");
    EXPECT_FALSE(window->view.Info().IsMirrored());
    EXPECT_EQ(Pixels(*window, area), drawn);

    // File > Save As into a fresh folder; the page takes its name.
    const std::string path1 = scratch / "pages/first page.mdp";
    test::AnswerNextFileDialog({ path1 });
    Pick("FileSaveAsItem", "FileItem");
    ASSERT_TRUE(std::filesystem::exists(path1));
    EXPECT_EQ(window->engine->GetFilePath(), path1);
    EXPECT_TRUE(window->undo.IsClean());
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        std::filesystem::copy_file(
            path1, std::string(shots) + "/main-road.mdp", std::filesystem::copy_options::overwrite_existing);

    // Close: a saved page goes without a question, and its window is
    // destroyed (the reopened one may later reuse its address).
    // Its tiles' memory goes back to the system with it, the chunks kept
    // for reuse included (where tiles come from the pool at all).
    const QPointer<TMDIChild> closed = window;
    CTileAllocator& tiles = CTileAllocator::Instance();
    const int32_t chunksOpen = tiles.ChunksHeld();
    window->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->MDIArea->subWindowList().empty());
    EXPECT_TRUE(closed.isNull());
    if (tiles.Enabled()) {
        EXPECT_GT(chunksOpen, 0);
        EXPECT_EQ(tiles.ChunksHeld(), 0);
    }

    // File > Open brings the same page back.
    test::AnswerNextFileDialog({ path1 });
    Pick("FileOpenItem", "FileItem");
    TMDIChild* reopened = ActiveDocumentWindow(*main);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->engine->GetFilePath(), path1);
    EXPECT_EQ(reopened->engine->width, 4960);
    EXPECT_EQ(reopened->engine->height, 7015);
    EXPECT_EQ(reopened->engine->GetLayerCount(), 1);
    EXPECT_EQ(Pixels(*reopened, area), drawn);
    // At 100% again the reopened page shows its stroke.
    Pick("ViewZoom100Item", "ViewItem");
    EXPECT_GT(test::CountDark(test::ShownCanvas(*reopened)), 0);
    EXPECT_FALSE(Enabled("EditUndoItem", "EditItem"));
    EXPECT_TRUE(boxes.asked.empty());
}

// The bucket: a ring drawn with the pen on a new page, the bucket chosen,
// a click inside the ring, then Edit > Undo and Redo.
TEST_F(MainRoadTest, BucketClickInsideAPenRingFillsItUpToTheRing)
{
    TMDIChild* window = test::NewPageFromDialog(*main, 9);
    ASSERT_NE(window, nullptr);
    test::PickMenuItem(*main, "ViewZoom100Item", "ViewItem");
    QWidget* canvas = window->Canvas;
    const QPoint centre = canvas->rect().center();

    // A closed ring of radius 60 with the pen, one move every 30 ms, going
    // a little past its start so the ends overlap.
    const auto onRing = [&](int i) {
        const double a = i * 3.14159265358979 / 18.0;
        return centre + QPoint(int(std::lround(60 * std::cos(a))), int(std::lround(60 * std::sin(a))));
    };
    test::SendMouse(canvas, QEvent::MouseButtonPress, onRing(0), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 38; ++i) {
        ticks += 30;
        test::SendMouse(canvas, QEvent::MouseMove, onRing(i), Qt::NoButton, Qt::LeftButton);
    }
    ticks += 30;
    test::SendMouse(canvas, QEvent::MouseButtonRelease, onRing(38), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    ASSERT_EQ(window->undo.GetCount(), 1);
    const int ringShown = test::CountDark(test::ShownCanvas(*window));
    ASSERT_GT(ringShown, 300);

    // The bucket, as the tool panel's button chooses it, and a click in
    // the middle of the ring.
    ASSERT_TRUE(main->services.toolMode.SelectToolButton(kBucketButton));
    ticks += 500;
    test::SendMouse(canvas, QEvent::MouseButtonPress, centre, Qt::LeftButton, Qt::LeftButton);
    ticks += 30;
    test::SendMouse(canvas, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    Shot(*window, "bucket-filled.png");

    ASSERT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Fill (Bucket)");
    // Black from the middle out to the ring, nothing beyond it.
    const auto inside = [&](int r) { return PixelUnder(*window, centre + QPoint(r, 0)); };
    for (const int r : { 0, 20, 45 }) {
        EXPECT_EQ(inside(r), 0xff000000u) << r;
        EXPECT_EQ(PixelUnder(*window, centre - QPoint(0, r)), 0xff000000u) << r;
    }
    for (const int r : { 75, 120 }) {
        EXPECT_EQ(inside(r), 0u) << r;
        EXPECT_EQ(PixelUnder(*window, centre + QPoint(0, r)), 0u) << r;
    }
    const int filledShown = test::CountDark(test::ShownCanvas(*window));
    EXPECT_GT(filledShown, ringShown + 7000) << "the inside shows black on the screen";

    // Edit > Undo empties the ring again; Redo fills it.
    test::PickMenuItem(*main, "EditUndoItem", "EditItem");
    Shot(*window, "bucket-undone.png");
    EXPECT_EQ(inside(0), 0u);
    EXPECT_EQ(inside(45), 0u);
    EXPECT_EQ(test::CountDark(test::ShownCanvas(*window)), ringShown);
    EXPECT_EQ(window->undo.GetCount(), 2);
    test::PickMenuItem(*main, "EditRedoItem", "EditItem");
    EXPECT_EQ(inside(0), 0xff000000u);
    EXPECT_EQ(inside(45), 0xff000000u);
    EXPECT_EQ(test::CountDark(test::ShownCanvas(*window)), filledShown);
    EXPECT_TRUE(boxes.asked.empty());
}

// A Shift click after a pen stroke: a straight line of the same brush from
// the stroke's end to the click, undone on its own.
TEST_F(MainRoadTest, ShiftClickJoinsTheStrokesEndWithAStraightLine)
{
    TMDIChild* window = test::NewPageFromDialog(*main, 9);
    ASSERT_NE(window, nullptr);
    test::PickMenuItem(*main, "ViewZoom100Item", "ViewItem");
    QWidget* canvas = window->Canvas;
    const QPoint start = canvas->rect().center() - QPoint(200, 60);
    const QPoint end = start + QPoint(40, 30);
    test::SendMouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i) {
        ticks += 30;
        test::SendMouse(canvas, QEvent::MouseMove, start + (end - start) * i / 4, Qt::NoButton, Qt::LeftButton);
    }
    ticks += 30;
    test::SendMouse(canvas, QEvent::MouseButtonRelease, end, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    ASSERT_EQ(window->undo.GetCount(), 1);
    const uint32_t strokeInk = PixelUnder(*window, end - QPoint(20, 15));

    // Shift held over the canvas, a click 300 pixels right of the end.
    KeyStateFilter keyTable; // as the program keeps it
    QApplication::instance()->installEventFilter(&keyTable);
    const QPoint click = end + QPoint(300, 0);
    ticks += 500;
    QCursor::setPos(canvas->mapToGlobal(click));
    test::SendMouse(canvas, QEvent::MouseMove, click, Qt::NoButton, Qt::NoButton);
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(window, &shift);
    test::SendMouse(canvas, QEvent::MouseButtonPress, click, Qt::LeftButton, Qt::LeftButton);
    ticks += 30;
    test::SendMouse(canvas, QEvent::MouseButtonRelease, click, Qt::LeftButton, Qt::NoButton);
    QKeyEvent unshift(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(window, &unshift);
    QApplication::processEvents();
    Shot(*window, "straight-line.png");

    ASSERT_EQ(window->undo.GetCount(), 2);
    EXPECT_EQ(window->undo.PeekUndo()->caption, "Brush (Straight)");
    for (const int x : { 5, 150, 295 })
        EXPECT_NE(PixelUnder(*window, end + QPoint(x, 0)) >> 24, 0u) << x;
    EXPECT_EQ(PixelUnder(*window, end + QPoint(150, 20)), 0u);

    // Edit > Undo takes only the line.
    test::PickMenuItem(*main, "EditUndoItem", "EditItem");
    EXPECT_EQ(PixelUnder(*window, end + QPoint(150, 0)), 0u);
    EXPECT_EQ(PixelUnder(*window, end - QPoint(20, 15)), strokeInk);
    EXPECT_NE(strokeInk >> 24, 0u);
    EXPECT_TRUE(boxes.asked.empty());
}

// The shortcut keys as a user meets them on a new page: Page Up zooms a
// step, the View menu shows the key, E takes the eraser and a drag with it
// takes ink off.
TEST_F(MainRoadTest, ShortcutKeysOnANewPage)
{
    ResetShortcutKeys();
    RunDefaultShellStep(*main, TShellStep::LoadShortcuts);
    EXPECT_EQ(main->mainMenu->Item("ViewZoomInItem")->text().toStdString(), "放大(&I)\tPageUp / Ctrl+ +");
    QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TFormNew*>(main->FindForm("FormNew"));
        ASSERT_NE(form, nullptr);
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    Pick("FileNewItem", "FileItem");
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    Pick("ViewZoom100Item", "ViewItem");
    QWidget* canvas = window->Canvas;
    const QPoint centre = canvas->rect().center();
    const auto drag = [&](int dy) {
        const QPoint a = centre + QPoint(-80, dy), b = centre + QPoint(80, dy);
        Send(canvas,
            QMouseEvent(QEvent::MouseButtonPress, a, canvas->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, {}));
        for (int i = 1; i <= 8; ++i) {
            ticks += 30;
            const QPoint p = a + (b - a) * i / 8;
            Send(canvas, QMouseEvent(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {}));
        }
        ticks += 30;
        Send(canvas,
            QMouseEvent(QEvent::MouseButtonRelease, b, canvas->mapToGlobal(b), Qt::LeftButton, Qt::NoButton, {}));
        QApplication::processEvents();
    };
    const auto key = [&](int vk) {
        SetKeyDown(vk, true);
        window->FormKeyDown(vk);
        SetKeyDown(vk, false);
    };

    drag(0);
    ASSERT_EQ(window->undo.GetCount(), 1);
    const NRECT area = window->undo.PeekUndo()->rect;
    const int inked = CountInk(Pixels(*window, area));
    ASSERT_GT(inked, 100);

    key('E');
    drag(0);
    EXPECT_LT(CountInk(Pixels(*window, area)), inked / 2) << "the eraser took the stroke off";
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        test::ShownCanvas(*window).save(QString::fromUtf8(shots) + "/shortcut-erased.png");

    key(VK_PRIOR);
    EXPECT_GT(window->view.Info().Zoom(), 1.0) << "Page Up zooms a step in";
    ResetShortcutKeys();
}

// The pages' area of the main window: it fills the window between the menu
// bar and the status bar, so a new page shows where the user looks for it.
class PageAreaTest : public test::MenuRoadSuite { };

TEST_F(PageAreaTest, ThePagesAreaFillsTheWindowBetweenTheMenuAndTheStatusBar)
{
    StartMainWindow({ "FormNew" });
    TMDIChild* window = test::NewPageOfSize(*main, "300", "200", 2);
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    QMdiArea* area = main->MDIArea;
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(main->centralWidget(), area);
    EXPECT_TRUE(area->isVisible());
    const QRect pages = area->geometry();
    EXPECT_EQ(pages.left(), 0);
    EXPECT_EQ(pages.width(), main->width());
    EXPECT_GE(pages.top(), main->menuBar()->geometry().bottom());
    EXPECT_LT(pages.top(), main->menuBar()->geometry().bottom() + 8);
    EXPECT_EQ(pages.bottom() + 1, main->statusBar()->geometry().top());
    EXPECT_TRUE(area->isAncestorOf(window));
    EXPECT_TRUE(window->isVisible());
}

} // namespace
} // namespace kiln
