#include "app/document/DocumentWindows.h"
#include "app/document/TMDIChild.h"
#include "app/files/NewDocument.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/WindowCalls.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "image/CImage32.h"
#include "platform/CTablet.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "platform/ProgressWindow.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/MessageCatalogue.h"

#include "app/MainFormFixture.h"
#include "support/AnsweringBoxes.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStatusBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
namespace {

using Log = std::vector<std::string>;

// The save road as the window calls it, written into one log.
class RecordingCalls : public WindowCalls {
public:
    bool SaveDocumentAsInOwnFolder(TMDIChild&) override
    {
        log.push_back("save as");
        return saveResult;
    }
    bool SaveDocumentInPlace(TMDIChild&, const std::string& path, bool addToRecent) override
    {
        log.push_back("save " + path + (addToRecent ? " recent" : ""));
        return saveResult;
    }

    Log log;
    bool saveResult = false;
};

using test::AnsweringBoxes;

class ShownProgress : public ProgressWindow {
public:
    void StartRun() override { }
    void SetCancelEnabled(bool) override { }
    void ShowProgress() override { }
    void HideProgress() override { }
    bool IsProgressVisible() const override { return true; }
    bool Report(TProgressInfo) override { return true; }
    void PumpMessages() override { }
};

// Counts the cursor changes a widget goes through.
class CursorChanges : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::CursorChange)
            ++count;
        return false;
    }
    int count = 0;
};

class TMDIChildTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        services.windowCalls = &calls;
        main = test::MakeScratchMainForm(scratch, services);
        main->show();
        SetMessageBoxBackend(&boxes);
    }
    void TearDown() override
    {
        test::MainFormSuite::TearDown();
        SetMessageBoxBackend(nullptr);
        SetProgressWindow(nullptr);
    }

    // A document window through File > New's road.
    TMDIChild* NewPage(int32_t width = 400, int32_t height = 300, int32_t dpi = 600)
    {
        EXPECT_TRUE(NewDocumentWithPresets(services, width, height, dpi, 2, -1));
        TMDIChild* window = ActiveDocumentWindow(*main);
        calls.log.clear();
        return window;
    }

    // A committed step in the undo store, as any edit leaves one.
    static void Edit(TMDIChild& window)
    {
        window.undo.Begin();
        window.undo.Commit();
    }

    static void Send(QWidget* target, QEvent&& event) { QApplication::sendEvent(target, &event); }
    static void Press(TMDIChild& w, Qt::MouseButton button, QPoint p)
    {
        Send(w.Canvas, QMouseEvent(QEvent::MouseButtonPress, p, w.Canvas->mapToGlobal(p), button, button, {}));
    }
    static void Release(TMDIChild& w, Qt::MouseButton button, QPoint p)
    {
        Send(w.Canvas, QMouseEvent(QEvent::MouseButtonRelease, p, w.Canvas->mapToGlobal(p), button, {}, {}));
    }
    static void Move(TMDIChild& w, QPoint p)
    {
        Send(w.Canvas, QMouseEvent(QEvent::MouseMove, p, w.Canvas->mapToGlobal(p), Qt::NoButton, {}, {}));
    }
    static void Wheel(QWidget* target, int dy)
    {
        Send(target,
            QWheelEvent(
                QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, dy), Qt::NoButton, {}, Qt::NoScrollPhase, false));
    }

    // The zoom step the view stands on.
    static int ZoomStep(const TMDIChild& w)
    {
        int index = 0;
        bool exact = false;
        w.view.Info().FindZoomStep(w.view.Info().Zoom(), index, exact);
        return index;
    }
    // What the canvas shows on screen.
    static QImage Shown(TMDIChild& w) { return w.Canvas->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The page's rectangle on the canvas, from its corners.
    static QRect PageOnCanvas(const TMDIChild& w)
    {
        const DPoint a = w.view.DocToScreen(0, 0);
        const DPoint b = w.view.DocToScreen(w.engine->width, w.engine->height);
        return QRect(QPoint(int(std::ceil(std::min(a.x, b.x))), int(std::ceil(std::min(a.y, b.y)))),
            QPoint(int(std::floor(std::max(a.x, b.x))) - 1, int(std::floor(std::max(a.y, b.y))) - 1));
    }
    // The bounds of the white pixels below and right of the rulers; empty
    // unless they fill their bounds.
    static QRect WhiteRect(const QImage& image)
    {
        const QImage area = BelowRulers(image);
        QRect bounds;
        int count = 0;
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x)
                if (area.pixel(x, y) == qRgb(255, 255, 255)) {
                    bounds |= QRect(x + 20, y + 20, 1, 1);
                    ++count;
                }
        return count == bounds.width() * bounds.height() ? bounds : QRect();
    }
    static bool Near(const QRect& a, const QRect& b)
    {
        return !a.isEmpty() && std::abs(a.left() - b.left()) <= 2 && std::abs(a.top() - b.top()) <= 2
            && std::abs(a.right() - b.right()) <= 2 && std::abs(a.bottom() - b.bottom()) <= 2;
    }
    // The canvas without the two 20-pixel ruler bands.
    static QImage BelowRulers(const QImage& image)
    {
        return image.copy(20, 20, image.width() - 20, image.height() - 20);
    }
    static int CountColour(const QImage& image, QRgb colour)
    {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == colour;
        return count;
    }

    RecordingCalls calls;
    AnsweringBoxes boxes;
};

TEST_F(TMDIChildTest, FileNewOpensAReadyWindowWithTheCleanPage)
{
    main->system->FitZoom = false;
    TMDIChild* window = NewPage(800, 600);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->engine, nullptr);
    EXPECT_EQ(window->engine->width, 800);
    EXPECT_EQ(window->engine->height, 600);
    EXPECT_TRUE(window->ready);
    EXPECT_TRUE(window->undo.IsClean());
    EXPECT_EQ(window->view.Document()->Width(), 800);
    EXPECT_EQ(window->windowTitle(), "Untitled ( 100% )");
    EXPECT_EQ(services.documentWindows->ActiveDocument(), window->engine.get());
    // Keys on the page are commands: an input method must not take them.
    EXPECT_FALSE(window->Canvas->testAttribute(Qt::WA_InputMethodEnabled));

    // A page larger than the window zooms out to a zoom step that fits.
    main->system->FitZoom = true;
    TMDIChild* big = NewPage(8000, 6000);
    const double zoom = big->view.Info().Zoom();
    EXPECT_LT(zoom, 1.0);
    EXPECT_LE(8000 * zoom, big->view.GetWidth());
    EXPECT_LE(6000 * zoom, big->view.GetHeight());
    int index = 0;
    bool exact = false;
    big->view.Info().FindZoomStep(zoom, index, exact);
    EXPECT_TRUE(exact);
}

TEST_F(TMDIChildTest, NewPageShowsWhiteOnTheViewBackgroundAndZoomChangesIt)
{
    constexpr QRgb kWhite = qRgb(255, 255, 255);
    constexpr QRgb kSurround = qRgb(0x70, 0x70, 0x70);
    main->system->FitZoom = false;
    // The page's layer is transparent: it shows as the paper white only
    // without the checkerboard.
    main->system->CheckerBG = false;
    // Nor may the grid cross it.
    main->system->grid.GridShow = false;
    main->system->grid.GridZoomEnabled = false;
    const bool savedView = main->system->NewView;
    // NewView is the direct display.
    for (const bool direct : { true, false }) {
        main->system->NewView = direct;
        TMDIChild* window = NewPage(160, 120, 350);
        ASSERT_EQ(window->view.IsDirectDisplay(), direct);
        QApplication::processEvents();

        const QImage shown = Shown(*window);
        if (const char* shots = std::getenv("PW_TEST_SHOTS"))
            shown.save(QString::fromUtf8(shots) + (direct ? "/new-page-direct.png" : "/new-page-classic.png"));
        // The white below and right of the rulers is one solid rectangle,
        // where the view puts the page (to two pixels: the displays round
        // its fractional edges and sides their own ways).
        const QRect page = WhiteRect(shown);
        EXPECT_TRUE(Near(page, PageOnCanvas(*window))) << direct;
        EXPECT_EQ(page.size(), QSize(160, 120)) << direct;
        // Halfway between the page and the right and bottom edges lies the
        // view's background.
        const QPoint right((page.right() + shown.width()) / 2, page.center().y());
        const QPoint below(page.center().x(), (page.bottom() + shown.height()) / 2);
        EXPECT_EQ(shown.pixel(right), kSurround) << direct;
        EXPECT_EQ(shown.pixel(below), kSurround) << direct;

        // Each zoom step shows the page larger or smaller, still white.
        window->ZoomInStep();
        const QRect larger = WhiteRect(Shown(*window));
        EXPECT_TRUE(Near(larger, PageOnCanvas(*window))) << direct;
        EXPECT_GT(larger.width(), page.width()) << direct;
        window->ZoomOutStep();
        window->ZoomOutStep();
        const QRect smaller = WhiteRect(Shown(*window));
        EXPECT_TRUE(Near(smaller, PageOnCanvas(*window))) << direct;
        EXPECT_LT(smaller.width(), page.width()) << direct;

        // With the checkerboard the transparent page shows its light and
        // dark squares, the light one at the page's top-left.
        main->system->CheckerBG = true;
        window->ZoomInStep();
        const QImage checker = Shown(*window);
        const QRect again = PageOnCanvas(*window);
        EXPECT_EQ(checker.pixel(again.topLeft()), qRgb(0xf8, 0xf8, 0xf8)) << direct;
        EXPECT_EQ(CountColour(checker.copy(again), qRgb(0xf8, 0xf8, 0xf8))
                + CountColour(checker.copy(again), qRgb(0xe8, 0xe8, 0xe8)),
            again.width() * again.height())
            << direct;
        EXPECT_EQ(CountColour(BelowRulers(checker), kWhite), 0) << direct;
        main->system->CheckerBG = false;
    }
    main->system->NewView = savedView;
    main->system->CheckerBG = true;
}

TEST_F(TMDIChildTest, StatusBarShowsZoomSizeAndResolution)
{
    struct Case {
        const char* name;
        double zoom;
        bool mirrored;
        bool pixelPriority;
        std::string path;
        int32_t dpi;
        const char* caption;
        const char* panels[4];
    } cases[] = {
        { "a third", 0.3333, false, false, "Untitled", 600, "Untitled ( 33% )",
            { "33% V", "4299 * 6071 pixel", "18.20 * 25.70 cm", "600dpi" } },
        { "one and a half", 1.5, false, true, "Untitled", 600, "Untitled ( 150% )",
            { "150% B", "4299 * 6071 pixel", "18.20 * 25.70 cm", "600dpi" } },
        { "a path", 0.5, false, false, "/comic/page01.mdp", 600, "page01.mdp - /comic/page01.mdp ( 50% )",
            { "50% V", "4299 * 6071 pixel", "18.20 * 25.70 cm", "600dpi" } },
        { "mirrored", 0.25, true, true, "Untitled", 600, "Untitled ( 25% )",
            { "25% (翻转)", "4299 * 6071 pixel", "18.20 * 25.70 cm", "600dpi" } },
        { "no resolution", 1.0, false, false, "Untitled", 0, "Untitled ( 100% )",
            { "100% V", "4299 * 6071 pixel", "0.00 * 0.00 cm", "0dpi" } },
        { "two thirds, truncated", 0.665, false, true, "Untitled", 600, "Untitled ( 66% )",
            { "66% B", "4299 * 6071 pixel", "18.20 * 25.70 cm", "600dpi" } },
        { "a sixth, truncated", 0.16625, false, false, "Untitled", 600, "Untitled ( 16% )",
            { "16% V", "4299 * 6071 pixel", "18.20 * 25.70 cm", "600dpi" } },
    };
    TMDIChild* window = NewPage(4299, 6071);
    // The texts as the events leave them: Space held back a stroke (the key
    // text names it), then a move shows the position and the brush's hint.
    SetKeyDown(VK_SPACE, true);
    window->input.MouseDown(0, 30, 40);
    window->input.MouseUp(0, 30, 40);
    SetKeyDown(VK_SPACE, false);
    window->input.MouseMove(0, 31, 41);
    const std::string position = window->input.PositionText();
    const std::string key = window->input.KeyText();
    const std::string hint = window->input.HintText();
    ASSERT_FALSE(position.empty() || key.empty() || hint.empty());
    ASSERT_TRUE(position != key && key != hint && hint != position);
    for (const Case& c : cases) {
        window->view.Info().SetZoom(c.zoom);
        window->view.Info().SetMirror(c.mirrored ? -1 : 1, 1);
        main->system->NewView = c.pixelPriority;
        window->engine->SetFilePath(c.path);
        // A page read from a file can carry a resolution of 0.
        window->engine->dpi = c.dpi;
        window->UpdateStatusBar();
        EXPECT_EQ(window->windowTitle().toStdString(), c.caption) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(window->StatusPanelText(i).toStdString(), c.panels[i]) << c.name << " panel " << i;
        EXPECT_EQ(window->StatusPanelText(4).toStdString(), position);
        EXPECT_EQ(main->StatusText(0).toStdString(), key);
        EXPECT_EQ(main->StatusText(1).toStdString(), hint);
    }
}

TEST_F(TMDIChildTest, CursorIdsMapToTheirCursorsAndTheSameOneIsNotSetAgain)
{
    // Every id with a cursor of its own, by the cursor's image.
    const std::pair<int8_t, int> cases[] = {
        { 0, 0 }, { 5, 0 }, { 9, 0 }, { 11, 0 }, { 60, 0 }, { 61, 0 }, { 62, 0 }, { 63, 0 }, { 65, 0 },
        { -3, 0 }, // arrow
        { 1, 5 }, // brush
        { 2, 52 }, // move
        { 3, 57 }, // hand
        { 4, 53 }, // rotate
        { 6, 15 }, // zoom in
        { 7, 16 }, // zoom out
        { 8, 29 }, // cross
        { 10, 6 }, // eraser
        { 12, 8 }, // select
        { 13, 9 }, // select, add
        { 14, 10 }, // select, subtract
        { 15, 12 }, // wand
        { 16, 13 }, // wand, add
        { 17, 14 }, // wand, subtract
        { 18, 11 }, // bucket
        { 19, 17 }, // eyedropper
        { 20, 18 }, // ruler
        { 21, -18 }, // built-in "no" sign
        { 22, 19 }, // stamp
        { 23, 20 }, // stamp, pick up
        { 24, 21 }, // colour range
        { 25, 22 }, // colour range, add
        { 26, 23 }, // colour range, subtract
        { 27, 24 }, // brush refused
        { 28, 25 }, // move the selection
        { 29, 26 }, // brush on a ruler
        { 30, 27 }, // gradation
        { 31, 28 }, // brush, vector
        { 32, 30 }, // brush, straight
        { 33, 31 }, // move selected pixels
        { 34, 32 }, // copy selected pixels
        { 35, 33 }, // pick a layer
        { 36, -11 }, // built-in hourglass
        { 37, 34 }, // lasso
        { 38, 35 }, // lasso, add
        { 39, 36 }, // lasso, subtract
        { 40, 37 }, // polygon
        { 41, 38 }, // polygon, add
        { 42, 39 }, // polygon, subtract
        { 43, 40 }, // ellipse
        { 44, 41 }, // ellipse, add
        { 45, 42 }, // ellipse, subtract
        { 46, 43 }, // path
        { 47, 44 }, // path, move
        { 48, 45 }, // path, add
        { 49, 46 }, // path, subtract
        { 50, 47 }, // path width
        { 51, 48 }, // path 2
        { 52, 49 }, // path 2, move
        { 53, 50 }, // path 2, add
        { 54, 51 }, // path 2, subtract
        { 55, 54 }, // left-right
        { 56, 55 }, // up-down
        { 57, -4 }, // built-in I-beam
        { 58, 56 }, // pattern stamp
        { 59, 58 }, // turn the view
        { 64, 66 }, // move a link group
    };
    for (const auto& [id, index] : cases)
        EXPECT_EQ(TMDIChild::CursorIndexForId(id), index) << int(id);

    TMDIChild* window = NewPage();
    CursorChanges changes;
    window->Canvas->installEventFilter(&changes);
    window->ApplyCursor(1);
    window->ApplyCursor(1);
    EXPECT_EQ(changes.count, 1);
    EXPECT_EQ(window->CursorIndex(), 5);
    EXPECT_EQ(window->Canvas->cursor().shape(), main->ScreenCursor(5).shape());
    window->ApplyCursor(57);
    EXPECT_EQ(window->Canvas->cursor().shape(), Qt::IBeamCursor);
    // An unlisted id gives the arrow.
    window->ApplyCursor(61);
    EXPECT_EQ(window->Canvas->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(changes.count, 3);
    window->Canvas->removeEventFilter(&changes);
}

TEST_F(TMDIChildTest, PointerEventsReachTheInputHandlerWithTheirButtonCodes)
{
    TMDIChild* window = NewPage();
    // The press is the input handler's own: it records button and point.
    auto press = [&](Qt::MouseButton button, QPoint p) {
        Press(*window, button, p);
        calls.log.push_back("down " + std::to_string(window->input.button) + " "
            + std::to_string(int(window->input.pressScreen.x)) + ","
            + std::to_string(int(window->input.pressScreen.y)));
    };
    // The release goes to the handler's own release, which lets go of the
    // button that pressed.
    auto release = [&](Qt::MouseButton button, QPoint p) {
        const std::string held = window->input.buttonHeld ? "held " : "free ";
        Release(*window, button, p);
        calls.log.push_back(
            "up " + held + std::to_string(window->input.button) + (window->input.buttonHeld ? " held" : " free"));
    };
    press(Qt::RightButton, { 10, 20 });
    release(Qt::RightButton, { 11, 21 });
    press(Qt::MiddleButton, { 12, 22 });
    release(Qt::MiddleButton, { 12, 22 });
    press(Qt::LeftButton, { 13, 23 });
    Move(*window, { 14, 24 });
    // The move went to the handler's own move.
    EXPECT_EQ(window->input.LastScreen().x, 14);
    EXPECT_EQ(window->input.LastScreen().y, 24);
    release(Qt::LeftButton, { 14, 24 });
    press(Qt::BackButton, { 15, 25 });
    std::erase_if(calls.log, [](const std::string& c) { return c == "redraw"; });
    EXPECT_EQ(calls.log,
        (Log { "down 1 10,20", "up held 0 free", "down 2 12,22", "up held 0 free", "down 0 13,23", "up held 0 free",
            "down 0 15,25" }));
    // The next move counts from the press.
    EXPECT_EQ(window->input.LastScreen().x, 15);
    EXPECT_EQ(window->input.LastScreen().y, 25);
    EXPECT_EQ(window->pressX, 15);
    EXPECT_EQ(window->pressY, 25);
    // The cursor the handler chooses is shown after the press.
    EXPECT_EQ(window->CursorIndex(), TMDIChild::CursorIndexForId(int8_t(window->input.GetCursorId())));
}

TEST_F(TMDIChildTest, RulerMarksFollowThePointer)
{
    main->system->FitZoom = false;
    const bool savedRulers = main->system->RulerShow, savedView = main->system->NewView;
    main->system->RulerShow = true;
    // The pointer mark is red at half opacity over the white ruler.
    const auto reddish = [](QRgb c) { return qRed(c) > qGreen(c) + 60 && qRed(c) > qBlue(c) + 60; };
    // The red pixels across a ruler's band at window column x or row y.
    const auto across = [&](const QImage& image, int at, bool vertical) {
        int count = 0;
        for (int i = 0; i < 18; ++i)
            count += reddish(vertical ? image.pixel(i, at) : image.pixel(at, i));
        return count;
    };
    const auto column = [&](const QImage& image, int x) { return across(image, x, false); };
    const auto row = [&](const QImage& image, int y) { return across(image, y, true); };
    for (const bool direct : { false, true }) {
        main->system->NewView = direct;
        TMDIChild* window = NewPage(400, 300, 350);
        QApplication::processEvents();
        Move(*window, { 90, 70 });
        const QImage before = Shown(*window);
        EXPECT_GE(column(before, 90), 16) << direct;
        EXPECT_GE(row(before, 70), 16) << direct;
        EXPECT_EQ(column(before, 157), 0) << direct;
        EXPECT_EQ(row(before, 113), 0) << direct;
        // One move, no frame asked for: the marks go with the pointer.
        Move(*window, { 157, 113 });
        const QImage after = Shown(*window);
        EXPECT_GE(column(after, 157), 16) << direct;
        EXPECT_GE(row(after, 113), 16) << direct;
        EXPECT_EQ(column(after, 90), 0) << direct;
        EXPECT_EQ(row(after, 70), 0) << direct;
        if (const char* shots = std::getenv("PW_TEST_SHOTS"))
            after.save(QString::fromUtf8(shots) + (direct ? "/rulers-direct.png" : "/rulers-classic.png"));
    }
    main->system->RulerShow = savedRulers;
    main->system->NewView = savedView;
}

TEST_F(TMDIChildTest, PenReportsRunThePointerHandlersAtThePensPoint)
{
    TMDIChild* window = NewPage();
    const QPoint origin = window->Canvas->mapToGlobal(QPoint(0, 0));
    auto report = [&](TTabletEvent::Kind kind, int x, int y) {
        TTabletEvent e;
        e.kind = kind;
        e.x = origin.x() + x;
        e.y = origin.y() + y;
        e.pressure = 0.5;
        window->TabletReport(e);
    };
    // A release without its press (the pen came down elsewhere) ends
    // nothing, not even the mouse's drag.
    Press(*window, Qt::LeftButton, { 5, 6 });
    report(TTabletEvent::Kind::Release, 1, 1);
    EXPECT_TRUE(window->input.buttonHeld);
    Release(*window, Qt::LeftButton, { 5, 6 });
    report(TTabletEvent::Kind::Press, 30, 40);
    EXPECT_EQ(window->input.pressScreen.x, 30.0);
    EXPECT_EQ(window->input.pressScreen.y, 40.0);
    report(TTabletEvent::Kind::Move, 31, 41);
    EXPECT_TRUE(window->input.buttonHeld);
    report(TTabletEvent::Kind::Release, 32, 42);
    EXPECT_FALSE(window->input.buttonHeld);
    report(TTabletEvent::Kind::EnterProximity, 0, 0);
    EXPECT_EQ(window->input.LastScreen().x, 31);
    EXPECT_EQ(window->input.LastScreen().y, 41);
}

TEST_F(TMDIChildTest, BusyOrPreviewingDropsEverythingButMoves)
{
    TMDIChild* window = NewPage();
    for (int state = 0; state < 2; ++state) {
        window->engine->busy = state == 0;
        window->view.filterPreview = state == 1;
        calls.log.clear();
        Press(*window, Qt::LeftButton, { 1, 1 });
        EXPECT_FALSE(window->input.PressSeen()) << state;
        Move(*window, { 2, 2 });
        // A drag the handler holds stays held: the release is dropped.
        window->input.buttonHeld = true;
        Release(*window, Qt::LeftButton, { 2, 2 });
        EXPECT_TRUE(window->input.buttonHeld) << state;
        window->input.buttonHeld = false;
        Send(window, QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}));
        Send(window, QKeyEvent(QEvent::KeyRelease, Qt::Key_A, {}));
        Wheel(window, -120);
        window->FormDblClick();
        EXPECT_TRUE(calls.log.empty()) << state;
        // Only the move got through.
        EXPECT_EQ(window->input.LastScreen().x, 2) << state;
        EXPECT_TRUE(window->input.IsKeyboardIdle()) << state;
        EXPECT_FALSE(window->FormCloseQuery()) << state;
    }
    window->engine->busy = false;
    window->view.filterPreview = false;
}

TEST_F(TMDIChildTest, KeysAndWheelInTheFilterBoxReachTheWindow)
{
    TMDIChild* window = NewPage();
    window->PanelTransform->show();
    calls.log.clear();
    Send(window->CheckBoxFilter, QKeyEvent(QEvent::KeyPress, Qt::Key_Space, {}));
    EXPECT_TRUE(window->input.Keys().IsOnlyKeyDown(VK_SPACE));
    Send(window->CheckBoxFilter, QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, {}));
    EXPECT_TRUE(window->input.Keys().IsNoKeyDown());
    // A held key repeats in Qt; the handler hears it once.
    Send(window->CheckBoxFilter, QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}));
    Send(window->CheckBoxFilter, QKeyEvent(QEvent::KeyPress, Qt::Key_A, {}, QString(), true));
    const int step = ZoomStep(*window);
    Wheel(window->CheckBoxFilter, -120);
    // A alone is held, and heard once.
    EXPECT_TRUE(window->input.Keys().IsOnlyKeyDown('A'));
    EXPECT_EQ(window->input.keyMode, CMangaEvent::kKeyLayerPick);
    uint16_t key = 0;
    bool down = false;
    uint32_t time = 0;
    window->input.Keys().EventBack(0, key, down, time);
    EXPECT_EQ(key, 'A');
    EXPECT_TRUE(down);
    EXPECT_EQ(ZoomStep(*window), step + 1);
    // The box never saw the space bar as a click.
    EXPECT_TRUE(window->CheckBoxFilter->isChecked());
}

TEST_F(TMDIChildTest, WheelStepsEveryWholeNotchDownZoomsIn)
{
    main->system->FitZoom = false;
    TMDIChild* window = NewPage();
    // Wheel turn and the zoom steps it moves (up is out).
    const std::pair<int, int> cases[] = {
        { -120, 1 },
        { 120, -1 },
        { -60, 0 },
        { -60, 1 },
        { 240, -2 },
    };
    for (const auto& [delta, steps] : cases) {
        const int before = ZoomStep(*window);
        Wheel(window, delta);
        EXPECT_EQ(ZoomStep(*window), before + steps) << delta;
    }
}

TEST_F(TMDIChildTest, ClosingAsksOnlyForAPageAwayFromItsSave)
{
    TMDIChild* window = NewPage();
    const std::string question = GetMessageText(84) + "\n\nUntitled";

    // Untouched: no question.
    EXPECT_TRUE(window->FormCloseQuery());
    EXPECT_TRUE(boxes.asked.empty());

    Edit(*window);
    boxes.answer = kResultCancel;
    EXPECT_FALSE(window->FormCloseQuery());
    ASSERT_EQ(boxes.asked, (Log { question }));
    EXPECT_EQ(boxes.lastIcon, kIconQuestion);
    EXPECT_EQ(boxes.lastButtons, kButtonsYesNoCancel);

    // Undone: back where it started, even with the page's modified flag on.
    window->engine->modified = true;
    window->undo.StepUndo();
    boxes.asked.clear();
    EXPECT_TRUE(window->FormCloseQuery());
    EXPECT_TRUE(boxes.asked.empty());

    // Save, undo, new edit: the step count is back at 0, but the saved state
    // is gone.
    Edit(*window);
    window->undo.MarkClean();
    window->undo.StepUndo();
    Edit(*window);
    EXPECT_EQ(window->undo.changeCount, 0);
    boxes.answer = kResultNo;
    EXPECT_TRUE(window->FormCloseQuery());
    EXPECT_EQ(boxes.asked.size(), 1u);
}

TEST_F(TMDIChildTest, YesSavesAndAFailedSaveKeepsTheWindow)
{
    TMDIChild* window = NewPage();
    QPointer<TMDIChild> alive(window);
    Edit(*window);
    boxes.answer = kResultYes;

    calls.saveResult = false;
    EXPECT_FALSE(window->close());
    EXPECT_EQ(calls.log, (Log { "save as" }));

    window->engine->SetFilePath("/comic/page01.mdp");
    calls.log.clear();
    EXPECT_FALSE(window->FormCloseQuery());
    EXPECT_EQ(calls.log, (Log { "save /comic/page01.mdp recent" }));

    calls.saveResult = true;
    EXPECT_TRUE(window->close());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(TMDIChildTest, TheMainWindowStaysWhileAChangedPageIsKept)
{
    NewPage();
    TMDIChild* changed = NewPage();
    Edit(*changed);
    boxes.answer = kResultCancel;
    EXPECT_FALSE(main->close());
    EXPECT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(ActiveDocumentWindow(*main), changed);
    boxes.answer = kResultNo;
    EXPECT_TRUE(main->close());
    EXPECT_EQ(boxes.asked.size(), 2u);
}

TEST_F(TMDIChildTest, ClosingIsRefusedWhileTheProgressWindowShows)
{
    TMDIChild* window = NewPage();
    ShownProgress progress;
    SetProgressWindow(&progress);
    EXPECT_FALSE(window->FormCloseQuery());
    SetProgressWindow(nullptr);
    EXPECT_TRUE(window->FormCloseQuery());
}

TEST_F(TMDIChildTest, EachNewWindowSitsOneStepFurtherDownAndRight)
{
    main->settings.child.left = 10;
    main->settings.child.top = 20;
    main->settings.child.width = 300;
    main->settings.child.height = 250;
    TMDIChild* first = CreateDocumentWindow(*main, "");
    CreateDocumentWindow(*main, "");
    TMDIChild* third = CreateDocumentWindow(*main, "");
    EXPECT_EQ(first->pos(), QPoint(10, 20));
    EXPECT_EQ(third->pos(), QPoint(60, 70));
    EXPECT_EQ(third->size(), QSize(300, 250));
}

TEST_F(TMDIChildTest, ResizeLaysOutTheViewAreaUnlessBusy)
{
    TMDIChild* window = NewPage();
    const int w = window->Form->width() - window->ScrollBarY->width();
    const int h = window->Form->height() - window->ScrollBarX->height() - window->StatusBar->height();
    window->FormResize();
    // The direct display works on even sides.
    ASSERT_TRUE(window->view.IsDirectDisplay());
    EXPECT_EQ(window->view.GetWidth(), w + (w & 1));
    EXPECT_EQ(window->view.GetHeight(), h + (h & 1));

    // A mark on the canvas that any frame would cover.
    CImage32 red(8, 8);
    red.Fill(0xffff0000);
    const auto markSurvives = [&] {
        window->Canvas->Blit(red, 0, 0, 0, 0, 8, 8);
        window->FormResize();
        window->RedrawDocument();
        return Shown(*window).pixel(4, 4) == qRgb(255, 0, 0);
    };
    EXPECT_FALSE(markSurvives());

    window->engine->busy = true;
    window->Form->resize(window->Form->width() - 40, window->Form->height());
    EXPECT_EQ(window->view.GetWidth(), w + (w & 1));
    EXPECT_TRUE(markSurvives());
    window->engine->busy = false;

    // Busy or not, the last frame can be shown again.
    window->engine->busy = true;
    window->PaintView();
    EXPECT_NE(Shown(*window).pixel(4, 4), qRgb(255, 0, 0));
    window->engine->busy = false;

    // Without a page there is nothing to lay out or draw.
    window->AttachEngine(nullptr);
    EXPECT_TRUE(markSurvives());
    window->PaintView();
    EXPECT_EQ(Shown(*window).pixel(4, 4), qRgb(255, 0, 0));
}

// A page smaller than the window shows centred once the window is
// maximised, in both displays: as much view background left as right and
// above as below the white page.
TEST_F(TMDIChildTest, AMaximisedWindowShowsItsSmallPageCentred)
{
    main->system->FitZoom = false;
    main->system->CheckerBG = false;
    main->system->grid.GridShow = false;
    main->system->grid.GridZoomEnabled = false;
    main->resize(1400, 1000);
    main->settings.child.width = 360;
    main->settings.child.height = 300;
    for (const bool direct : { false, true }) {
        main->system->NewView = direct;
        TMDIChild* window = NewPage(170, 110, 350);
        QApplication::processEvents();
        const QSize small = window->Canvas->size();
        window->showMaximized();
        QApplication::processEvents();
        ASSERT_GT(window->Canvas->width(), small.width() + 200) << direct;
        ASSERT_GT(window->Canvas->height(), small.height() + 200) << direct;
        const QImage shown = Shown(*window);
        const QRect page = WhiteRect(shown);
        ASSERT_EQ(page.size(), QSize(170, 110)) << direct;
        // The view spans the whole canvas, the rulers laid over its edges.
        EXPECT_NEAR(page.left(), shown.width() - 1 - page.right(), 3) << direct;
        EXPECT_NEAR(page.top(), shown.height() - 1 - page.bottom(), 3) << direct;
        window->close();
        QApplication::processEvents();
    }
}

TEST_F(TMDIChildTest, UndoAndRedoWaitForTheButtonAndThePointList)
{
    TMDIChild* window = NewPage();
    EXPECT_FALSE(window->CanUndoNow());
    Edit(*window);
    EXPECT_TRUE(window->CanUndoNow());
    window->input.buttonHeld = true;
    EXPECT_FALSE(window->CanUndoNow());
    window->input.buttonHeld = false;
    window->input.clickPoints.push_back({ 1, 1 });
    EXPECT_FALSE(window->CanUndoNow());
    window->input.clickPoints.clear();
    window->undo.StepUndo();
    EXPECT_TRUE(window->CanRedoNow());
    window->input.buttonHeld = true;
    EXPECT_FALSE(window->CanRedoNow());
    window->input.buttonHeld = false;
}

} // namespace
} // namespace kiln
