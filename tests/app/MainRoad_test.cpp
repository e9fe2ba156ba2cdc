// The main road as a new user meets it, driven only through the main
// window's menus, its dialogs and pointer events on the canvas: a new A4
// page, a pen stroke, undo and redo, Save As, close, File > Open, and the
// same pixels again.
#include "app/FormTable.h"
#include "app/MainMenu.h"
#include "app/RefreshDispatch.h"
#include "app/ShellSteps.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TUndoData.h"
#include "panels/TFormNew.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform_qt/CBitmapWindow.h"
#include "shortcuts/TShortcutKeys.h"

#include "MainFormFixture.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kiln {
namespace {

uint32_t g_ticks = 1000;
uint32_t FakeTicks()
{
    return g_ticks;
}

// Every question the program asks is recorded and answered OK; none is
// expected on this road.
class RecordingBoxes : public MessageBoxBackend {
public:
    MessageResult Show(void*, const std::string&, const std::string& text, MessageIcon, MessageButtons) override
    {
        asked.push_back(text);
        return kResultOk;
    }
    std::vector<std::string> asked;
};

class MainRoadTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        std::filesystem::create_directories(scratch / "pages");
        SetMessageBoxBackend(&boxes);
        SetTickSource(FakeTicks);
        main = test::MakeScratchMainForm(scratch, services);
        // The new-canvas dialog; the panels play no part on this road.
        test::CreateForms(*main, { "FormNew" });
        main->resize(900, 700);
        main->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetTickSource(nullptr);
        SetMessageBoxBackend(nullptr);
    }

    // A menu item, of the main menu's table or of the File menu's own.
    QAction* Item(const char* name) const
    {
        QAction* action = main->mainMenu->Item(name);
        return action ? action : main->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Whether the item is enabled when its menu opens.
    bool Enabled(const char* name, const char* menuName)
    {
        if (QMenu* menu = main->mainMenu->Submenu(menuName))
            emit menu->aboutToShow();
        return Item(name) && Item(name)->isEnabled();
    }
    // Opens the item's menu, as a user does, and picks the item.
    void Pick(const char* name, const char* menuName)
    {
        if (QMenu* menu = main->mainMenu->Submenu(menuName))
            emit menu->aboutToShow();
        QAction* action = Item(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(action->isEnabled()) << name;
        action->trigger();
        QApplication::processEvents();
    }
    // Answers the next file dialog with a full path.
    static void AnswerFileDialog(const std::string& path)
    {
        QTimer::singleShot(0, [path] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(w); dialog && dialog->isVisible()) {
                    dialog->selectFile(QString::fromStdString(path));
                    return static_cast<QDialog*>(dialog)->accept();
                }
            ADD_FAILURE() << "no file dialog";
        });
    }
    static QImage Shown(TMDIChild& window)
    {
        return window.Canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The ink on the screen: dark pixels below and right of the rulers
    // (the page's checkerboard, grid and rulers are all light or blue).
    static int CountDark(const QImage& image)
    {
        int count = 0;
        for (int y = 20; y < image.height(); ++y)
            for (int x = 20; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) < 64;
        return count;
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
    void Send(QWidget* target, QEvent&& event) { QApplication::sendEvent(target, &event); }

    RecordingBoxes boxes;
};

TEST_F(MainRoadTest, NewPageStrokeUndoRedoSaveCloseAndOpenGiveTheSamePage)
{
    // File > New: the new-canvas dialog, A4 at 600 dpi, OK.
    QTimer::singleShot(0, [this] {
        auto* form = qobject_cast<TFormNew*>(main->FindForm("FormNew"));
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->isVisible());
        auto* type = form->findChild<QComboBox*>(QStringLiteral("ComboBoxType"));
        ASSERT_NE(type, nullptr);
        type->setCurrentIndex(9);
        emit type->activated(9);
        QTest::mouseClick(form->BitBtnOk, Qt::LeftButton);
    });
    Pick("FileNewItem", "FileItem");
    TMDIChild* window = ActiveDocumentWindow(*main);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->ready);
    EXPECT_EQ(window->engine->width, 4960);
    EXPECT_EQ(window->engine->height, 7015);
    EXPECT_FALSE(Enabled("EditUndoItem", "EditItem"));

    // View > 100%, so that the stroke shows at its own size.
    Pick("ViewZoom100Item", "ViewItem");
    EXPECT_DOUBLE_EQ(window->view.Info().Zoom(), 1.0);
    QApplication::processEvents();
    const QImage blank = Shown(*window);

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
    EXPECT_TRUE(window->input.strokeStarted);
    for (size_t i = 1; i < path.size(); ++i) {
        g_ticks += 30;
        Send(canvas,
            QMouseEvent(QEvent::MouseMove, path[i], canvas->mapToGlobal(path[i]), Qt::NoButton, Qt::LeftButton, {}));
    }
    g_ticks += 30;
    Send(canvas,
        QMouseEvent(QEvent::MouseButtonRelease, path.back(), canvas->mapToGlobal(path.back()), Qt::LeftButton,
            Qt::NoButton, {}));
    QApplication::processEvents();
    EXPECT_FALSE(window->input.strokeStarted);

    // One brush step in the store, covering the stroke, and ink inside it.
    ASSERT_EQ(window->undo.GetCount(), 1);
    const NRECT area = window->undo.PeekUndo()->rect;
    EXPECT_GT(area.width, 150);
    const std::vector<uint32_t> drawn = Pixels(*window, area);
    EXPECT_GT(CountInk(drawn), 200);
    const QImage stroked = Shown(*window);
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        stroked.save(QString::fromUtf8(shots) + "/main-road-stroke.png");
    EXPECT_EQ(CountDark(blank), 0);
    EXPECT_GT(CountDark(stroked), 200) << "the stroke shows on the canvas";

    // Edit > Undo takes it away, on the page and on the screen; Redo
    // brings it back.
    Pick("EditUndoItem", "EditItem");
    EXPECT_EQ(CountInk(Pixels(*window, area)), 0);
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        Shown(*window).save(QString::fromUtf8(shots) + "/main-road-undone.png");
    EXPECT_EQ(CountDark(Shown(*window)), 0);
    Pick("EditRedoItem", "EditItem");
    EXPECT_EQ(Pixels(*window, area), drawn);
    EXPECT_EQ(CountDark(Shown(*window)), CountDark(stroked));

    // Zoom out and mirror the view: only the picture changes, not the page.
    Pick("ViewZoomOutItem", "ViewItem");
    EXPECT_LT(window->view.Info().Zoom(), 1.0);
    Pick("ViewMirrorItem", "ViewItem");
    EXPECT_TRUE(window->view.Info().IsMirrored());
    EXPECT_GT(CountDark(Shown(*window)), 0);
    Pick("ViewAllEndItem", "ViewItem");
    EXPECT_FALSE(window->view.Info().IsMirrored());
    EXPECT_EQ(Pixels(*window, area), drawn);

    // File > Save As into a fresh folder; the page takes its name.
    const std::string path1 = scratch / "pages/first page.mdp";
    AnswerFileDialog(path1);
    Pick("FileSaveAsItem", "FileItem");
    ASSERT_TRUE(std::filesystem::exists(path1));
    EXPECT_EQ(window->engine->GetFilePath(), path1);
    EXPECT_TRUE(window->undo.IsClean());
    if (const char* shots = std::getenv("PW_TEST_SHOTS"))
        std::filesystem::copy_file(
            path1, std::string(shots) + "/main-road.mdp", std::filesystem::copy_options::overwrite_existing);

    // Close: a saved page goes without a question, and its window is
    // destroyed (the reopened one may later reuse its address).
    const QPointer<TMDIChild> closed = window;
    window->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->MDIArea->subWindowList().empty());
    EXPECT_TRUE(closed.isNull());

    // File > Open brings the same page back.
    AnswerFileDialog(path1);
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
    EXPECT_GT(CountDark(Shown(*reopened)), 0);
    EXPECT_FALSE(Enabled("EditUndoItem", "EditItem"));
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
            g_ticks += 30;
            const QPoint p = a + (b - a) * i / 8;
            Send(canvas, QMouseEvent(QEvent::MouseMove, p, canvas->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {}));
        }
        g_ticks += 30;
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
        Shown(*window).save(QString::fromUtf8(shots) + "/shortcut-erased.png");

    key(VK_PRIOR);
    EXPECT_GT(window->view.Info().Zoom(), 1.0) << "Page Up zooms a step in";
    ResetShortcutKeys();
}

} // namespace
} // namespace kiln
