/*
 * Checks how a mask of refresh bits turns into notices, panel requests and redraws of the active
 * document window, and in what order. Recorders stand in for the panels, scroll bars, view hooks
 * and cursor, and they write short names into one shared log. A test usually opens a window,
 * clears the log to drop what the opening wrote, makes one dispatcher call and compares the whole
 * log, so a missing, extra or swapped entry fails. Later tests cover the lookups of the active
 * window, view, layer and vector object, the question about an open transform, and the upper limit
 * for panel positions.
 */
#include "app/document/TMDIChild.h"
#include "app/mainwindow/PanelRequests.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/WindowCalls.h"

#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaVector.h"
#include "engine/RefreshFlags.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "util/MessageCatalogue.h"
#include "util/NRECT.h"
#include "view/CMangaView.h"
#include "view/CViewHooks.h"
#include "view/CViewScrollBar.h"
#include "view/TViewPreviewState.h"
#include "view/qt/QtViewScrollBar.h"

#include "app/MainFormFixture.h"
#include "support/AnsweringBoxes.h"
#include "support/QtTestSuite.h"
#include "support/ScratchFolder.h"
#include "view/FakeViewDocument.h"

#include <QDir>
#include <QMdiArea>
#include <QMenuBar>
#include <QScrollBar>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ios>
#include <memory>
#include <string>
#include <vector>

namespace kiln {
namespace {

using Log = std::vector<std::string>;

// The panels as they join: each notice and request they hear is written
// into one log, so the order across them and the document window shows.
void ConnectRecordingPanels(TAppServices& services, Log& log)
{
    // The notifier is both sender and context of the connections, so they last as long as it does.
    // The slots keep a reference to the log, which therefore has to stay alive while notices can
    // still be sent.
    DocumentNotifier& notices = services.notices;
    // The parameter is auto because the signals have different argument lists and so different
    // pointer types. The slot takes no arguments, which Qt allows for any signal, so only the fact
    // and the order of a notice are logged. The name is kept as a bare pointer, which is enough
    // for string literals.
    const auto note = [&notices, &log](auto signal, const char* name) {
        QObject::connect(&notices, signal, &notices, [&log, name] { log.push_back(name); });
    };
    note(&DocumentNotifier::layersChanged, "Layers");
    note(&DocumentNotifier::activeLayerChanged, "ActiveLayer");
    note(&DocumentNotifier::layerPropertiesChanged, "Properties");
    note(&DocumentNotifier::layerPixelsChanged, "Pixels");
    note(&DocumentNotifier::layerObjectsChanged, "Objects");
    note(&DocumentNotifier::selectionChanged, "Selection");
    note(&DocumentNotifier::canvasSizeChanged, "Canvas");
    note(&DocumentNotifier::viewChanged, "View");
    note(&DocumentNotifier::historyChanged, "History");
    note(&DocumentNotifier::activeDocumentChanged, "ActiveDocument");
    note(&DocumentNotifier::toolChanged, "Tool");
    note(&DocumentNotifier::toolOptionsChanged, "ToolOptions");
    note(&DocumentNotifier::colourChanged, "Colour");
    note(&DocumentNotifier::brushChanged, "Brush");
    note(&DocumentNotifier::brushSizeChanged, "BrushSize");
    note(&DocumentNotifier::brushListsChanged, "BrushLists");
    PanelRequests& requests = services.requests;
    // Requests go into the same log as the notices, so a test can see that "Selection" comes
    // before "ColourRangePreview" although two different objects send them.
    QObject::connect(&requests, &PanelRequests::drawLayerPreview, &requests, [&log] { log.push_back("LayerPreview"); });
    QObject::connect(
        &requests, &PanelRequests::colourRangePreview, &requests, [&log] { log.push_back("ColourRangePreview"); });
}

// Stands in for the questions of the panels and the document window's
// pending operations.
class RecordingCalls : public WindowCalls {
public:
    explicit RecordingCalls(Log& log)
        : log(log)
    {
    }

    // The caption follows the page, so windows go by their object name.
    static std::string Title(const TMDIChild& w) { return w.objectName().toStdString(); }

    Log& log;
};

// A scroll bar that notes when its range is set; the view sets both bars
// together, so the horizontal one stands for the pair.
class RecordingBar : public CViewScrollBar {
public:
    // A null log makes a silent bar. The fixture gives the log to the horizontal bar only, so one
    // setting of the pair leaves one "ScrollBars" entry and not two.
    RecordingBar(Log* log)
        : log(log)
    {
    }
    void SetPage(int32_t) override { }
    void SetRange(int32_t, int32_t) override
    {
        if (log)
            log->push_back("ScrollBars");
    }
    void SetSteps(int32_t, int32_t) override { }
    // Hands back whatever was last set, without clamping it to a range, since the bar ignores the
    // ranges it is given.
    int32_t Position() const override { return position; }
    void SetPosition(int32_t p) override { position = p; }
    void Show() override { }

    Log* log;
    int32_t position = 0;
};

// Notes each frame a window's view composes (its handles are drawn once
// per frame), under the window's name.
class FrameLog : public CViewHooks {
public:
    FrameLog(Log& log, std::string name)
        : log(log)
        , name(std::move(name))
    {
    }
    // The window's name is part of the entry, so with two windows open the log tells which one was
    // redrawn.
    void DrawHandles(CMangaView&, CImage32&) override { log.push_back("ViewRedraw " + name); }
    Log& log;
    std::string name;
};

// Puts the wait cursor's coming and going into the shared log. No expected list in these tests
// holds such an entry, so a refresh that raised the wait cursor would fail the comparison.
class RecordingCursor : public CursorBackend {
public:
    explicit RecordingCursor(Log& log)
        : log(log)
    {
    }
    void PushWaitCursor() override { log.push_back("wait cursor"); }
    void PopCursor() override { log.push_back("cursor back"); }
    Log& log;
};

using test::AnsweringBoxes;

// Fixture that joins the recorders to a main form on a scratch folder. The log is declared before
// the recorders that refer to it, so it is built before them and destroyed after them; keep that
// order when adding members.
class RefreshDispatchTest : public test::MainFormSuite {
protected:
    void SetUp() override
    {
        test::MainFormSuite::SetUp();
        // Set before the main form is made, so the form is built with services that already point
        // at the recording calls.
        services.windowCalls = &calls;
        main = test::MakeScratchMainForm(scratch, services);
        // Connected after the main form is built, so notices sent during its construction stay out
        // of the log.
        ConnectRecordingPanels(services, log);
        SetCursorBackend(&cursor);
        SetMessageBoxBackend(&boxes);
    }
    void TearDown() override
    {
        // The base tears down first, while the cursor and message box backends are still in place.
        // They are then reset to null because they point at members of this fixture, which is
        // about to go.
        test::MainFormSuite::TearDown();
        SetCursorBackend(nullptr);
        SetMessageBoxBackend(nullptr);
    }

    // A document window whose view shows a 1000 x 800 page in a 200 x 100
    // area through recording bars.
    TMDIChild* OpenWindow(const std::string& caption)
    {
        // Windows opened here share the same page and the same pair of bars, and only their frame
        // log is their own. The caller gets a plain pointer: a table test may wrap it in a
        // unique_ptr to remove the window after its row, while other tests leave it in the main
        // form's MDI area.
        TMDIChild* window = CreateDocumentWindow(*main, caption);
        window->setObjectName(QString::fromStdString(caption));
        window->view.SetDocument(&page);
        window->view.SetViewSize(200, 100);
        window->view.SetScrollBars(&barX, &barY);
        // The view keeps a raw pointer to its hooks. Holding them through unique_ptr keeps that
        // address valid when the vector grows for a second window.
        frames.push_back(std::make_unique<FrameLog>(log, caption));
        window->view.hooks = frames.back().get();
        return window;
    }

    Log log;
    RecordingCalls calls { log };
    RecordingCursor cursor { log };
    AnsweringBoxes boxes;
    RecordingBar barX { &log };
    RecordingBar barY { nullptr };
    test::FakeViewDocument page { 1000, 800, false };
    std::vector<std::unique_ptr<FrameLog>> frames;
};

// What every bit says, in serving order, with a document window "A". Bits
// that stand for one change say it once; the page's picture stale with the
// layer list and the navigator's picture is one change of pixels.
const Log kEveryBitInOrder = {
    "BrushLists", // 0x400
    "BrushSize", // 0x4
    "ViewRedraw A", // 0x100
    // The view's own resize sets the bars' range before the rest of the
    // relayout.
    "ScrollBars", "ViewRedraw A", "View", // 0x200
    "ScrollBars", // 0x200000
    "LayerPreview", // 0x400000
    "ActiveLayer", // 0x100000
    "Colour", // 0x8, 0x1000
    "Layers", // 0x800
    "Objects", // 0x2, 0x80, 0x4000, 0x8000
    "Pixels", // 0x1, 0x10, 0x20
    "ToolOptions", // 0x40, 0x80000, 0x10000
    "Tool", // 0x20000
    "Selection", "ColourRangePreview", // 0x40000
};

// Derives the list expected without a window from the full one, so the two cannot drift apart. Of
// the 17 entries, the relayout run takes away 3 and the filter 4, which leaves 10, from
// "BrushLists" to "ColourRangePreview".
Log WithoutDocumentWindow(Log calls)
{
    // The window's relayout says the view changed.
    const Log relayout = { "ScrollBars", "ViewRedraw A", "View" };
    // The run has to go before the filter. The filter does not remove "View", and once it had
    // taken the run's other two entries the run could no longer be found.
    if (auto at = std::search(calls.begin(), calls.end(), relayout.begin(), relayout.end()); at != calls.end())
        calls.erase(at, at + 3);
    // The suffix " A" matches redraws of a window named "A", so this helper fits only lists
    // written for that name.
    std::erase_if(calls, [](const std::string& c) {
        return c.ends_with(" A") || c == "LayerPreview" || c == "ScrollBars" || c == "ActiveLayer";
    });
    return calls;
}

TEST_F(RefreshDispatchTest, MasksServeTheirUpdatesInTheFixedOrder)
{
    // Bits 0 to 22, the unused 0x2000 among them. The row for bits above the last starts at bit
    // 23, 0x800000.
    constexpr RefreshFlags kEveryBit = 0x7fffff;
    // The serving order does not follow the bit values: 0x400 is served before 0x4. Bits can also
    // merge: 0x1 | 0x10 gives "Properties" and "View", but adding 0x20 leaves a single "Pixels".
    struct Case {
        const char* name;
        RefreshFlags mask;
        bool documentWindow;
        Log expected;
    } cases[] = {
        { "nothing", 0, true, {} },
        { "the unused bit", 0x2000, true, {} },
        { "bits above the last", 0xff800000u | 0x2000, true, {} },
        { "every bit", kEveryBit, true, kEveryBitInOrder },
        { "every bit, no document", kEveryBit, false, WithoutDocumentWindow(kEveryBitInOrder) },
        { "document bits, no document", 0x100 | 0x200 | 0x100000 | 0x200000 | 0x400000, false, {} },
        { "layer panel, no document", 0x1, false, { "Properties" } },
        { "layout before redraw is not asked", 0x200 | 0x100, true,
            { "ViewRedraw A", "ScrollBars", "ViewRedraw A", "View" } },
        { "tool options once for three bits", 0x10000 | 0x80000 | 0x40, false, { "ToolOptions" } },
        { "snap panel, no document", RefreshSnapPanel, false, { "ToolOptions" } },
        { "toolbar, no document", RefreshToolbar, false, { "ToolOptions" } },
        { "navigator, no document", RefreshNavigator, false, { "View" } },
        { "brush panel, no document", RefreshBrushPanel, false, { "BrushLists" } },
        { "a layer's row and the navigator's picture", 0x1 | 0x10, true, { "Properties", "View" } },
        { "the page's picture with them", 0x1 | 0x10 | 0x20, true, { "Pixels" } },
    };
    for (const Case& c : cases) {
        // The window is deleted at the end of its row, so a following row without a document
        // really finds none.
        std::unique_ptr<TMDIChild> window(c.documentWindow ? OpenWindow("A") : nullptr);
        // Cleared after the window is opened, since attaching the view and its bars can write
        // entries too.
        log.clear();
        UpdatePanels(*main, c.mask);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(RefreshDispatchTest, EachBitReachesItsReceiversInOrder)
{
    // One bit per row, so a bit that shares its notice with others is still shown to send it
    // alone. In the combined table such a bit could be dropped unnoticed.
    struct Case {
        RefreshFlags bit;
        Log expected;
    } cases[] = {
        { RefreshLayerPanel, { "Properties" } },
        { RefreshObjectPanel, { "Objects" } },
        { RefreshBrushControl, { "BrushSize" } },
        { RefreshColorPanel, { "Colour" } },
        { RefreshNavigator, { "View" } },
        { RefreshNavigatorLayout, { "Pixels" } },
        { RefreshSnapPanel, { "ToolOptions" } },
        { RefreshObjectPanelLayout, { "Objects" } },
        { RefreshDocument, { "ViewRedraw A" } },
        { RefreshDocumentLayout, { "ScrollBars", "ViewRedraw A", "View" } },
        { RefreshBrushPanel, { "BrushLists" } },
        { RefreshLayerPanelLayout, { "Layers" } },
        { RefreshColorSync, { "Colour" } },
        { RefreshFillerPanel, { "Objects" } },
        { RefreshFillerPanelLayout, { "Objects" } },
        { RefreshToolbar, { "ToolOptions" } },
        { RefreshToolSelection, { "Tool" } },
        { RefreshColorRange, { "Selection", "ColourRangePreview" } },
        { RefreshToolOptions, { "ToolOptions" } },
        { RefreshLayerScroll, { "ActiveLayer" } },
        { RefreshScrollBars, { "ScrollBars" } },
        { RefreshLayerPreview, { "LayerPreview" } },
    };
    // One window serves all the rows, because the document bits need a receiver.
    OpenWindow("A");
    RefreshFlags seen = 0;
    for (const Case& c : cases) {
        log.clear();
        UpdatePanels(*main, c.bit);
        EXPECT_EQ(log, c.expected) << std::hex << c.bit;
        seen |= c.bit;
    }
    // Every bit that means something is in the table.
    EXPECT_EQ(seen, 0x7fffffu & ~0x2000u);
}

TEST_F(RefreshDispatchTest, TheActiveWindowIsTheOneServed)
{
    TMDIChild* first = OpenWindow("A");
    TMDIChild* second = OpenWindow("B");
    EXPECT_EQ(ActiveDocumentWindow(*main), second);
    // The window opened last is the active one at first. Activating the older one shows that the
    // dispatcher follows the active window and not the newest.
    main->MDIArea->setActiveSubWindow(first);
    ASSERT_EQ(ActiveDocumentWindow(*main), first);
    log.clear();
    UpdatePanels(*main, 0x100 | 0x400000);
    EXPECT_EQ(log, (Log { "ViewRedraw A", "LayerPreview" }));

    // A closed window is freed and no longer served.
    first->close();
    second->close();
    // Lets the events left by the two closes run before the active window is asked for again. The
    // pointers to the windows must not be used from here on.
    QApplication::processEvents();
    EXPECT_EQ(ActiveDocumentWindow(*main), nullptr);
    log.clear();
    UpdatePanels(*main, 0x100);
    EXPECT_TRUE(log.empty());
}

TEST_F(RefreshDispatchTest, ScrollBarBitSetsTheBarsOfTheView)
{
    // Made without OpenWindow because this test needs real Qt scroll bars in place of the
    // recording ones.
    TMDIChild* window = CreateDocumentWindow(*main, "A");
    window->view.SetDocument(&page);
    window->view.SetViewSize(200, 100);
    QScrollBar x(Qt::Horizontal), y(Qt::Vertical);
    QtViewScrollBar bx(&x), by(&y);
    window->view.SetScrollBars(&bx, &by);
    // Hidden first, so the last check shows that the scroll bar bit also brings the bar back.
    x.hide();
    UpdatePanels(*main, 0x200000);
    // The page can scroll a whole view width (height) out on either side.
    const double zoom = window->view.Info().Zoom();
    EXPECT_EQ(x.pageStep(), 200);
    EXPECT_EQ(y.pageStep(), 100);
    // A Qt scroll bar's maximum is the last start position of a page, so adding the page step less
    // 1 gives the end of the whole range. At zoom 1 that is 1000 + 400 = 1400 across, a maximum of
    // 1201, and 800 + 200 = 1000 down, a maximum of 901. The zoom is read from the view, so the
    // check holds at another zoom as well.
    EXPECT_EQ(x.maximum() + x.pageStep() - 1, static_cast<int>(1000 * zoom + 2 * 200));
    EXPECT_EQ(y.maximum() + y.pageStep() - 1, static_cast<int>(800 * zoom + 2 * 100));
    EXPECT_FALSE(x.isHidden());
}

TEST_F(RefreshDispatchTest, ColorRangeBitBringsTheDialogForward)
{
    // The main form's windows are stored in the order of the form table, so the row's index is
    // also the slot of the dialog in main->forms.
    int index = 0;
    while (std::string(kFormTable[index].instanceName) != "FormSelectRange")
        ++index;
    QWidget dialog;
    // A plain hidden widget takes the dialog's slot, which is enough to see whether the bit shows
    // it. No document window is open, so the two log entries below do not depend on one.
    main->forms[static_cast<size_t>(index)] = &dialog;
    ASSERT_TRUE(dialog.isHidden());
    UpdatePanels(*main, 0x40000);
    EXPECT_FALSE(dialog.isHidden());
    EXPECT_EQ(log, (Log { "Selection", "ColourRangePreview" }));
    // The widget lives in this function, so its slot is emptied before it goes out of scope.
    // Otherwise the main form would keep a pointer to a destroyed window.
    main->forms[static_cast<size_t>(index)] = nullptr;
}

TEST_F(RefreshDispatchTest, AfterACommandAndRelayoutTheDocumentWindowComesFirst)
{
    // Without a document window the two calls together leave only the history notice; the relayout
    // does not even send "Layers", which it does send once a window is open.
    RefreshAfterCommand(*main);
    RelayoutDocumentPanels(*main);
    EXPECT_EQ(log, (Log { "History" }));

    TMDIChild* window = OpenWindow("A");
    // A key the handler still holds, its release lost to a menu.
    window->input.KeyDown(VK_SPACE);
    // Makes sure the key really put the handler into hand-move mode. No key release follows, so
    // the idle state checked below can only come from the refresh.
    ASSERT_EQ(window->input.keyMode, CMangaEvent::kKeyHandMove);
    log.clear();
    RefreshAfterCommand(*main);
    EXPECT_EQ(log, (Log { "ViewRedraw A", "History" }));
    EXPECT_TRUE(window->input.IsKeyboardIdle());
    EXPECT_EQ(window->input.keyMode, CMangaEvent::kKeyNone);
    log.clear();
    RelayoutDocumentPanels(*main);
    EXPECT_EQ(log, (Log { "ScrollBars", "ViewRedraw A", "View", "Layers" }));
}

TEST_F(RefreshDispatchTest, NewDocumentWindowSitsInTheMdiAreaWithItsCaption)
{
    TMDIChild* window = CreateDocumentWindow(*main, "Untitled");
    EXPECT_EQ(window->windowTitle(), "Untitled");
    EXPECT_EQ(window->mdiArea(), main->MDIArea);
    EXPECT_FALSE(window->isHidden());
    // An empty page until a road attaches its own.
    EXPECT_NE(window->engine, nullptr);
    EXPECT_FALSE(window->ready);
    // A window that is active but not ready is not answered here. The same window is found as soon
    // as its flag is set, with no other change.
    EXPECT_EQ(ActiveReadyDocumentWindow(*main), nullptr);
    window->ready = true;
    EXPECT_EQ(ActiveReadyDocumentWindow(*main), window);
}

TEST_F(RefreshDispatchTest, AccessorsAnswerNullWhereThereIsNothingToReach)
{
    // The lookups need more and more to be there: view and undo need just a window, the layer
    // needs an active layer on the page, the vector list needs that layer to be a vector one, and
    // the object needs a list that is not empty. The steps below add one of these at a time.
    EXPECT_EQ(ActiveDocumentView(*main), nullptr);
    EXPECT_EQ(ActiveDocumentUndo(*main), nullptr);
    EXPECT_EQ(ActiveDocumentLayer(*main), nullptr);

    TMDIChild* window = OpenWindow("A");
    EXPECT_EQ(ActiveDocumentView(*main), &window->view);
    EXPECT_EQ(ActiveDocumentUndo(*main), &window->undo);
    EXPECT_EQ(ActiveDocumentLayer(*main), nullptr); // no page

    CMangaSystem system;
    window->engine = std::make_unique<CMangaEngine>(nullptr, &system);
    CMangaEngine& engine = *window->engine;
    ASSERT_TRUE(engine.Reset(64, 64));
    // A page that was just reset has a size but no layers, and its active index is -1. The layer
    // lookup has to turn that into null and not use it as an index.
    ASSERT_EQ(engine.GetActiveLayerIndex(), -1);
    EXPECT_EQ(ActiveDocumentLayer(*main), nullptr);

    CMangaLayer* raster = engine.InsertLayer(0, TLayerKind::Bits32);
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(ActiveDocumentLayer(*main), raster);
    EXPECT_EQ(ActiveVectorList(*main), nullptr);
    EXPECT_EQ(ActiveVectorObject(*main), nullptr);

    CMangaLayer* vector = engine.InsertLayer(1, TLayerKind::Vector);
    // Inserting a layer also makes it the active one. The vector lookups below rely on that, as
    // nothing here selects the layer.
    ASSERT_EQ(ActiveDocumentLayer(*main), vector);
    EXPECT_EQ(ActiveVectorList(*main), &vector->vectors);
    EXPECT_EQ(ActiveVectorObject(*main), nullptr); // empty
    CMangaVector* object = vector->vectors.objects.AddNew(nullptr);
    EXPECT_EQ(ActiveVectorObject(*main), object);
}

// The navigator's stale picture is the page's changed rectangle as the page
// keeps it, or the whole page when it keeps none: the layer's pixels notice
// carries it to the panels that redraw only that part.
TEST_F(RefreshDispatchTest, ThePixelsNoticeCarriesThePagesChangedRectangle)
{
    TMDIChild* window = OpenWindow("A");
    CMangaSystem system;
    window->engine = std::make_unique<CMangaEngine>(nullptr, &system);
    CMangaEngine& engine = *window->engine;
    ASSERT_TRUE(engine.Reset(300, 170));
    ASSERT_NE(engine.InsertLayer(0, TLayerKind::Bits32), nullptr);
    std::vector<QRect> told;
    // This slot takes the notice's arguments, unlike the logging ones, because the rectangle
    // itself is what is tested.
    QObject::connect(&services.notices, &DocumentNotifier::layerPixelsChanged, &services.notices,
        [&told](int, QRect rect, TMDIChild*) { told.push_back(rect); });
    // The rectangle lies inside the 300 x 170 page and has four different numbers, so swapped
    // coordinates would show. The default NRECT stands for no changed rectangle and has to come
    // out as the full page, 0,0 300x170.
    const struct {
        NRECT dirty;
        QRect expected;
    } cases[] = {
        { NRECT(17, 41, 90, 23), QRect(17, 41, 90, 23) },
        { NRECT(), QRect(0, 0, 300, 170) },
    };
    for (const auto& c : cases) {
        engine.dirtyRect = c.dirty;
        told.clear();
        UpdatePanels(*main, RefreshNavigatorLayout);
        // Comparing the whole list also checks that one refresh sends the notice exactly once.
        EXPECT_EQ(told, std::vector<QRect> { c.expected });
    }
}

// The result tells the caller whether it may go on. It is false only when the question was asked
// and answered with neither yes nor no, and the transform then stays open. An open transform that
// changed nothing is cancelled without asking.
TEST_F(RefreshDispatchTest, PendingTransformIsResolvedOrKeptOpen)
{
    enum Change { kUnchanged, kMoved, kScaled };
    enum Outcome { kStaysOpen, kApplied, kCancelled };
    struct Case {
        const char* name;
        bool window, open;
        Change change;
        MessageResult answer;
        bool result;
        bool asked;
        Outcome outcome;
    } cases[] = {
        { "no document window", false, true, kMoved, kResultYes, true, false, kStaysOpen },
        { "no transform", true, false, kMoved, kResultYes, true, false, kStaysOpen },
        { "unchanged transform", true, true, kUnchanged, kResultYes, true, false, kCancelled },
        { "apply", true, true, kMoved, kResultYes, true, true, kApplied },
        { "a scale alone is a change", true, true, kScaled, kResultYes, true, true, kApplied },
        { "drop", true, true, kMoved, kResultNo, true, true, kCancelled },
        { "keep open", true, true, kMoved, kResultCancel, false, true, kStaysOpen },
        { "no box could be shown", true, true, kMoved, kResultNone, false, true, kStaysOpen },
    };
    for (const Case& c : cases) {
        // A new window for each row, so an open transform or an undo step cannot carry over into
        // the next one.
        std::unique_ptr<TMDIChild> window(c.window ? CreateDocumentWindow(*main, "A") : nullptr);
        if (window) {
            window->engine->NewCanvas(64, 48, TLayerKind::Bits32);
            if (c.open)
                window->StartTransform();
            // The change is written straight into the preview state, even in the row where no
            // transform was started. That row shows that leftover numbers alone do not raise the
            // question.
            if (c.change == kMoved)
                window->view.Preview().transformX = 5;
            if (c.change == kScaled)
                window->view.Preview().transformScaleY = 0.5;
        }
        // The answer has to be set before the call, because the box replies from it while
        // ConfirmPendingTransform is still running.
        boxes.answer = c.answer;
        boxes.asked.clear();
        EXPECT_EQ(main->ConfirmPendingTransform(), c.result) << c.name;
        EXPECT_EQ(boxes.asked, c.asked ? std::vector<std::string> { GetMessageText(158) } : std::vector<std::string> {})
            << c.name;
        if (!window)
            continue;
        // The row without a transform is also marked as staying open, so c.open is part of the
        // condition: what was never open must still be closed afterwards.
        EXPECT_EQ(window->IsTransformOpen(), c.open && c.outcome == kStaysOpen) << c.name;
        EXPECT_EQ(window->view.Preview().transformPreview, c.open && c.outcome == kStaysOpen) << c.name;
        // Only applying leaves an undo step. Cancelled and still open transforms must leave none,
        // and neither may the new canvas made above.
        EXPECT_EQ(window->undo.CanUndo(), c.outcome == kApplied) << c.name;
    }
    EXPECT_EQ(GetMessageText(158), "确实要应用变换吗？");
    EXPECT_EQ(boxes.lastIcon, kIconInformation);
    EXPECT_EQ(boxes.lastButtons, kButtonsYesNoCancel);
}

TEST_F(RefreshDispatchTest, PanelsStartBelowTheCaptionAndMenu)
{
    main->show();
    const int top = main->geometry().top();
    // A position already below the limit comes back unchanged. The limit is a lowest allowed y in
    // screen coordinates, so the checks start from the window's own top.
    EXPECT_EQ(main->ClampBelowMenu(top + 500), top + 500);

    // The main menu is there from the start.
    QMenuBar* menu = main->menuBar();
    menu->hide();
    // With the menu hidden the limit is 8 pixels below the top of the window's client area. The
    // value -10000 lies far above it, so the answer is the limit itself.
    EXPECT_EQ(main->ClampBelowMenu(-10000), top + 8);

    menu->show();
    // The menu bar needs its layout before its height can be used; the check that follows guards
    // against measuring a bar of height 0.
    QApplication::processEvents();
    ASSERT_GT(menu->height(), 0);
    const int menuBottom = menu->mapToGlobal(QPoint(0, menu->height())).y();
    // With the menu shown the same 8 pixels are counted from its lower edge: if that edge is at y
    // = 60, the limit is 68, and the next check asks for 69 and gets 69 back.
    EXPECT_EQ(main->ClampBelowMenu(-10000), menuBottom + 8);
    EXPECT_EQ(main->ClampBelowMenu(menuBottom + 8 + 1), menuBottom + 9);
    menu->hide();
    EXPECT_EQ(main->ClampBelowMenu(-10000), top + 8);
}

} // namespace
} // namespace kiln
