/*
 * Checks how a tool mode chooses one of the input tools, what each tool tells the shared input
 * steps, and what happens when pointer and key events run through the handler. Most cases are
 * data: a tool, a list of events and the exact text that must result. For each event, Apply sends
 * it to the handler and StepLine writes down the answer, cursor, texts, edit commands and rubber
 * bands. Outcome then adds what is left in the page, the undo list and the tools. A last test
 * looks at real window pixels while a layer or its selected pixels are dragged.
 */
#include "input/CInputTools.h"

#include "PressFixture.h"
#include "engine/CMangaSelect.h"
#include "engine/TUndoData.h"
#include "platform/Clock.h"
#include "support/ChangeText.h"
#include "util/MessageCatalogue.h"
#include "view/CViewOverlayHooks.h"
#include "view/ViewFrameFixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace kiln {
namespace {

// The tools are members of one CInputTools, so the test compares addresses: several sub-modes have
// to lead to the very same object, as brush, dot pen and eraser do.
TEST(CInputTools, TheTablePicksOneToolPerMode)
{
    CInputTools tools;
    const struct {
        uint8_t kind;
        uint8_t sub;
        const CInputTool* tool;
    } cases[] = {
        { TMangaToolMode::kBrush, kBrushSub, &tools.brush },
        { TMangaToolMode::kBrush, kDotPenSub, &tools.brush },
        { TMangaToolMode::kBrush, kStampSub, &tools.stamp },
        { TMangaToolMode::kBrush, kEraserSub, &tools.brush },
        { TMangaToolMode::kFill, kFillRectSub, &tools.fill },
        { TMangaToolMode::kFill, kBucketSub, &tools.fill },
        { TMangaToolMode::kGradation, kGradationSub, &tools.gradation },
        { TMangaToolMode::kGradation, kGradationSub1, &tools.gradation },
        { TMangaToolMode::kGradation, kTextSub, &tools.text },
        { TMangaToolMode::kObject, kPathWidthSub, &tools.object },
        { TMangaToolMode::kSelect, kSelectLassoSub, &tools.selection },
        { TMangaToolMode::kSelect, kSelectEraserSub, &tools.selection },
        { TMangaToolMode::kMoveLayer, kMoveSub, &tools.layerMove },
        { TMangaToolMode::kMoveLayer, kRotateLayerSub, &tools.layerMove },
        { TMangaToolMode::kView, kHandSub, &tools.hand },
        { TMangaToolMode::kView, kRotateViewSub, &tools.rotate },
        { TMangaToolMode::kView, kEyedropperSub, &tools.picker },
        { TMangaToolMode::kView, kZoomInSub, &tools.zoomIn },
        { TMangaToolMode::kView, kZoomOutSub, &tools.zoomOut },
        { TMangaToolMode::kView, kRulerSub, &tools.ruler },
        { TMangaToolMode::kView, 6, &tools.none },
        { TMangaToolMode::kCommand, 0, &tools.none },
    };
    for (const auto& c : cases) {
        TMangaToolMode mode;
        mode.kind = c.kind;
        // The kind has to be set first, because SetSubMode gets just a number, and the mode holds
        // a separate sub-mode field for each family.
        mode.SetSubMode(c.sub);
        // The casts to int matter for the message: a uint8_t would be printed as a character.
        EXPECT_EQ(&tools.For(&mode), c.tool) << int(c.kind) << "/" << int(c.sub);
    }
    // A handler may have no tool mode, so a null pointer has to give the `none` tool.
    EXPECT_EQ(&tools.For(nullptr), &tools.none);
}

// The tool buttons set the sub-modes the tools are picked by.
TEST(CInputTools, ToolButtonsSetTheNamedSubModes)
{
    const struct {
        int32_t button;
        uint8_t kind;
        uint8_t sub;
    } cases[] = {
        { 1, TMangaToolMode::kBrush, kEraserSub },
        { 2, TMangaToolMode::kBrush, kDotPenSub },
        { 3, TMangaToolMode::kBrush, kStampSub },
        { 9, TMangaToolMode::kFill, kFillRectFrameSub },
        { 12, TMangaToolMode::kFill, kBucketSub },
        { 10, TMangaToolMode::kGradation, kTextSub },
        { 19, TMangaToolMode::kSelect, kSelectLassoSub },
        { 24, TMangaToolMode::kView, kEyedropperSub },
        { 25, TMangaToolMode::kView, kRulerSub },
        { 27, TMangaToolMode::kView, kRotateViewSub },
    };
    for (const auto& c : cases) {
        TMangaToolMode mode;
        ASSERT_TRUE(mode.SelectToolButton(c.button));
        EXPECT_EQ(mode.kind, c.kind) << c.button;
        // The expected mode is built by setting kind and sub-mode directly. Comparing the five
        // fields, and not just that of the chosen family, also catches a button that changes the
        // sub-mode of another family.
        TMangaToolMode expected;
        expected.kind = c.kind;
        expected.SetSubMode(c.sub);
        EXPECT_EQ(mode.brushMode, expected.brushMode) << c.button;
        EXPECT_EQ(mode.fillMode, expected.fillMode) << c.button;
        EXPECT_EQ(mode.gradMode, expected.gradMode) << c.button;
        EXPECT_EQ(mode.selectMode, expected.selectMode) << c.button;
        EXPECT_EQ(mode.viewMode, expected.viewMode) << c.button;
    }
}

// The record's set fields by name, the view drag as pan or rotate.
std::string TraitsText(const TToolTraits& t)
{
    // The order of this array fixes the order of the words in the expected texts, so a new trait
    // belongs at the place where its word should appear. The view drag has one word for each of
    // two values and leaves nothing for any other.
    const std::pair<bool, const char*> fields[] = {
        { t.ownsCtrlAlt, "ownsCtrlAlt" },
        { t.ownsAlt, "ownsAlt" },
        { t.picksColour, "picksColour" },
        { t.editsLayer, "editsLayer" },
        { t.placesText, "placesText" },
        { t.viewDrag == TViewDrag::Pan, "pan" },
        { t.viewDrag == TViewDrag::Rotate, "rotate" },
        { t.optionsFollowPointer, "optionsFollowPointer" },
        { t.redrawsDragOnKey, "redrawsDragOnKey" },
        { t.brushCircleAtRest, "brushCircleAtRest" },
        { t.sizesBrush, "sizesBrush" },
        { t.drawsStrokes, "drawsStrokes" },
        { t.drawsEverySample, "drawsEverySample" },
        { t.correctsStroke, "correctsStroke" },
        { t.strokesFitEveryLayer, "strokesFitEveryLayer" },
        { t.needsUprightBox, "needsUprightBox" },
        { t.clicksPoints, "clicksPoints" },
    };
    std::string text;
    for (const auto& [set, name] : fields)
        if (set)
            text += text.empty() ? name : std::string(" ") + name;
    return text;
}

using ToolTraitsTest = PressTest;

// What each tool tells the handler's shared steps, asked through the handler
// as the steps ask it: one row per tool, and per sub-mode where a family's
// answers differ.
TEST_F(ToolTraitsTest, EachToolAnswersTheSharedSteps)
{
    // The words follow the order of the array in TraitsText. Within the fill family the answer
    // changes with the shape: rectangles and ellipses need an upright box, polygons and lines
    // collect clicked points, and the bucket does neither.
    const struct {
        uint8_t kind;
        uint8_t sub;
        const char* traits;
    } cases[] = {
        { TMangaToolMode::kBrush, kBrushSub, "editsLayer brushCircleAtRest sizesBrush drawsStrokes correctsStroke" },
        { TMangaToolMode::kBrush, kDotPenSub, "editsLayer drawsStrokes drawsEverySample strokesFitEveryLayer" },
        { TMangaToolMode::kBrush, kEraserSub,
            "editsLayer brushCircleAtRest sizesBrush drawsStrokes strokesFitEveryLayer" },
        { TMangaToolMode::kBrush, kStampSub,
            "ownsAlt editsLayer optionsFollowPointer brushCircleAtRest sizesBrush drawsStrokes strokesFitEveryLayer" },
        { TMangaToolMode::kFill, kFillRectSub, "editsLayer sizesBrush needsUprightBox" },
        { TMangaToolMode::kFill, kFillEllipseSub, "editsLayer sizesBrush needsUprightBox" },
        { TMangaToolMode::kFill, kFillRectFrameSub, "editsLayer sizesBrush needsUprightBox" },
        { TMangaToolMode::kFill, kFillPolygonSub, "editsLayer sizesBrush clicksPoints" },
        { TMangaToolMode::kFill, kFillLineSub, "editsLayer sizesBrush clicksPoints" },
        { TMangaToolMode::kFill, kFillFrameSub, "editsLayer sizesBrush clicksPoints" },
        { TMangaToolMode::kFill, kBucketSub, "editsLayer sizesBrush" },
        { TMangaToolMode::kGradation, kGradationSub, "editsLayer sizesBrush" },
        { TMangaToolMode::kGradation, kTextSub, "editsLayer placesText sizesBrush" },
        { TMangaToolMode::kObject, kPathDeformSub, "ownsCtrlAlt editsLayer sizesBrush" },
        { TMangaToolMode::kSelect, kSelectRectSub, "sizesBrush" },
        { TMangaToolMode::kSelect, kSelectPolygonSub, "sizesBrush clicksPoints" },
        { TMangaToolMode::kSelect, kSelectLassoSub, "sizesBrush" },
        { TMangaToolMode::kMoveLayer, kMoveSub, "editsLayer redrawsDragOnKey sizesBrush" },
        { TMangaToolMode::kMoveLayer, kRotateLayerSub, "editsLayer sizesBrush" },
        { TMangaToolMode::kView, kHandSub, "pan sizesBrush" },
        { TMangaToolMode::kView, kRotateViewSub, "rotate sizesBrush" },
        { TMangaToolMode::kView, kEyedropperSub, "picksColour sizesBrush" },
        { TMangaToolMode::kView, kZoomOutSub, "sizesBrush" },
        { TMangaToolMode::kView, kRulerSub, "sizesBrush" },
        // A menu command's tool mode gets the base tool.
        { TMangaToolMode::kCommand, 0, "sizesBrush" },
    };
    for (const auto& c : cases) {
        // Clear removes the sub-modes of the previous row, so a row can't pass through what
        // another one left set.
        tool.Clear();
        tool.kind = c.kind;
        tool.SetSubMode(c.sub);
        // The handler is passed in as well, since an answer can depend on its state, as the case
        // after the loop shows.
        EXPECT_EQ(TraitsText(handler.Tools().For(&tool).Traits(handler)), c.traits) << int(c.kind) << "/" << int(c.sub);
    }
    // A handler without tool mode draws and corrects the stroke as the brush.
    handler.Attach(&view, nullptr, &undo, &control, nullptr, &history);
    // A null mode leads to the same `none` tool as a menu command, which answered just sizesBrush
    // above. Here the stroke traits join it, so the answer depends on the handler having no mode.
    // This comes last because Attach changes the handler for good.
    EXPECT_EQ(TraitsText(handler.Tools().For(nullptr).Traits(handler)), "sizesBrush drawsStrokes correctsStroke");
}

// The time the handler sees. Apply moves it on by 40 per event, so the results don't depend on how
// fast the test runs. It isn't set back between cases, so a later case starts at a later time.
uint32_t g_now = 90000;
uint32_t FakeNow()
{
    return g_now;
}

// One input event of a sequence, at a document point.
struct Step {
    // The letter also opens the event's line in the log, so changing one means changing the
    // expected texts.
    char op; // D press, M move, U release, C double-click, K key down, k key up
    double x = 0;
    double y = 0;
    uint8_t button = 0;
    uint16_t key = 0;
};
// The cases use button 0 for an ordinary press, 1 for the right button and 2 for the middle one.
Step Down(double x, double y, uint8_t button = 0)
{
    return { 'D', x, y, button, 0 };
}
Step Move(double x, double y)
{
    return { 'M', x, y, 0, 0 };
}
// Carries no button: Apply passes on the one that the handler remembers from the press.
Step Up(double x, double y)
{
    return { 'U', x, y, 0, 0 };
}
// Has no position either, because the handler's DoubleClick takes none and works from what earlier
// events left behind.
Step DoubleClick()
{
    return { 'C', 0, 0, 0, 0 };
}
Step Key(uint16_t key)
{
    return { 'K', 0, 0, 0, key };
}
Step KeyUp(uint16_t key)
{
    return { 'k', 0, 0, 0, key };
}

// Declared ahead because the two types need each other: Case names the fixture in its setup
// function, and the fixture takes Case as its parameter.
class ToolSequenceTest;

// A sequence of events for one tool, and the log it must give.
struct Case {
    // Becomes part of the test's name once CaseName has removed spaces and punctuation, so two
    // names in one table must still differ after that.
    const char* name;
    uint8_t kind;
    uint8_t sub;
    std::vector<Step> steps;
    // The complete expected text, with one line per step and one for the outcome, each ending in a
    // newline.
    const char* log;
    // Runs after the tool is chosen and before the first event. It is a plain function pointer, so
    // a lambda given here can't capture anything and has to reach the page through its argument.
    void (*setup)(ToolSequenceTest&) = nullptr;
};

// Runs a sequence of presses, moves, releases and keys through the handler
// and writes what each step answered into a log: the refresh flags, the
// cursor id, the hint and position texts (message texts as #id), the edit
// commands called, the rubber bands drawn; after the sequence, the undo
// record, the inked area of the layer and what the tools hold.
class ToolSequenceTest : public PressTest, public ::testing::WithParamInterface<Case> {
public:
    BandWindow window;

    void SetUp() override
    {
        // The base has to set up first, since the lines below change the view, handler and brush
        // that it provides.
        PressTest::SetUp();
        SetTickSource(FakeNow);
        handler.window = &window;
        view.pointerInside = true;
        // Outcome prints a size when it differs from 5, so this value and the one tested there
        // must stay equal.
        control.GetBrushInfo()->size = 5;
        // Appears at the end of the logs as ff30a050, unless a case picks another colour.
        control.SetForeColor(0xFF30A050u);
    }
    void TearDown() override
    {
        // Takes the fake clock out before the base is torn down, so that tests elsewhere in the
        // program don't run on it.
        SetTickSource(nullptr);
        PressTest::TearDown();
    }

    // Fills a layer rectangle with an opaque colour and takes the snapshot.
    void Ink(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour)
    {
        // The end coordinates are excluded: Ink(40, 30, 50, 40) sets 100 pixels, which the log
        // gives as 40,30-49,39.
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                Layer().pixels32.SetPixel(x, y, colour);
        // The pixels were written directly, past any edit command, so the document's snapshot of
        // the layer has to be renewed by hand.
        doc.SnapshotActiveLayer();
    }
    void LockLayer() { Layer().prop.locked = true; }
    // The page, tool state and handler, for a case's setup.
    InputPage& Page() { return *this; }
    // The bucket refuses to start on black.
    void ProtectBucket() { control.bucketProtect = true; }
    void Select(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        // Writes full coverage straight into the mask, ends excluded as in Ink. No selection
        // command is called, so the log stays free of it.
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x)
                doc.GetActiveSelection()->mask.SetPixel(x, y, 255);
    }

    static std::string Messages(std::string text)
    {
        // Longer texts first, so that one holding another is found whole.
        std::vector<int> ids;
        // Ids without a text must be left out: an empty text is found at each position, so the
        // replacing loop below would insert marks without end.
        for (int id = 60; id < 160; ++id)
            if (!GetCatalogueText(id).empty())
                ids.push_back(id);
        // The sort is stable, so of two texts equally long the lower id comes first, and of two
        // identical ones the lower id is the one that shows up in the log.
        std::stable_sort(ids.begin(), ids.end(),
            [](int a, int b) { return GetCatalogueText(a).size() > GetCatalogueText(b).size(); });
        for (int id : ids) {
            const std::string m = GetCatalogueText(id);
            const std::string mark = "#" + std::to_string(id);
            // The search goes on behind the inserted mark, so the mark itself isn't searched again
            // for the same text.
            for (size_t at = text.find(m); at != std::string::npos; at = text.find(m, at + mark.size()))
                text.replace(at, m.size(), mark);
        }
        return text;
    }

    // What a step answered: the change record as its line.
    static std::string Answer(const TChange& change)
    {
        // A step that changed nothing adds no words, so the lack of "change" in an expected line
        // is itself a check.
        const std::string text = ChangeText(change);
        return text.empty() ? text : " change " + text;
    }

    // `answer` has been worked out before this runs, so the cursor and texts read here are those
    // after the event.
    std::string StepLine(const Step& s, const std::string& answer)
    {
        std::ostringstream out;
        // Writes the document position given in the step, not the window pixel sent. The button
        // follows as b1 or b2 and is left out when it is 0.
        out << s.op;
        if (s.op == 'K' || s.op == 'k')
            out << " key" << s.key;
        else if (s.op == 'C')
            out << " double";
        else
            out << " " << s.x << "," << s.y << (s.button ? " b" + std::to_string(s.button) : "");
        out << answer;
        out << " cursor " << int(handler.GetCursorId());
        // Hint and position are left out when empty, so a hint that appears or vanishes alters the
        // line.
        if (!handler.HintText().empty())
            out << " hint " << Messages(handler.HintText());
        if (!handler.PositionText().empty())
            out << " pos " << Messages(handler.PositionText());
        // Commands come before bands whatever order they happened in, so the log doesn't show
        // which of the two kinds was first.
        for (const std::string& c : commands.log)
            out << " | " << c;
        for (const std::string& b : window.log)
            out << " | " << b;
        // Emptied after each line, so that a command or band shows up beside the one step that
        // caused it.
        commands.log.clear();
        window.log.clear();
        return out.str();
    }

    // Kept for Outcome, which checks for a button still held when the sequence ends with a
    // release.
    char lastOp = 0;

    std::string Apply(const Step& s)
    {
        // Time passes before each event, so no two events share the same tick.
        g_now += 40;
        lastOp = s.op;
        // Steps are given in document points and turned into whole window pixels by cutting off
        // the fraction. When zoomed in, two near points can therefore fall on neighbouring pixels.
        const DPoint w = Screen(s.x, s.y);
        const int32_t x = int32_t(w.x), y = int32_t(w.y);
        switch (s.op) {
        case 'D':
            // The pointer arrives before it presses.
            handler.MouseMove(0, x, y);
            // Drops the bands drawn by the extra move, which would otherwise be logged as the work
            // of the press. The answer of that move is ignored as well.
            window.log.clear();
            return Answer(handler.MouseDown(s.button, x, y));
        case 'M':
            return Answer(handler.MouseMove(handler.button, x, y));
        case 'U':
            // Uses the handler's own record of the button, so a release matches whatever button
            // the press before it used.
            return Answer(handler.MouseUp(handler.button, x, y));
        case 'C':
            return Answer(handler.DoubleClick());
        case 'K':
            // The key state changes before the event is sent, so code that asks for the key during
            // the event finds it down. It stays down for the later steps until a KeyUp step clears
            // it.
            SetKeyDown(s.key, true);
            return Answer(handler.KeyDown(s.key));
        case 'k':
            SetKeyDown(s.key, false);
            return Answer(handler.KeyUp(s.key));
        default:
            return {};
        }
    }

    std::string Outcome()
    {
        std::ostringstream out;
        // Most edit commands are just logged here, so the count remains 0 for them. Raster strokes
        // that paint do raise it to 1.
        out << "undo " << undo.GetCount();
        if (const TUndoData* last = undo.PeekUndo())
            out << " [" << last->caption << "]";
        // The limits start outside the 256 x 256 page, with the lows too high and the highs too
        // low, so the first inked pixel sets all four. Without ink they mean nothing and aren't
        // printed.
        int count = 0, x0 = 256, y0 = 256, x1 = -1, y1 = -1;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                if ((Layer().pixels32.GetPixel(x, y) >> 24) != 0) {
                    ++count;
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        out << " ink " << count;
        if (count)
            out << " in " << x0 << "," << y0 << "-" << x1 << "," << y1;
        const CInputTools& tools = handler.Tools();
        // From here on, a state is written just when it is set. A word such as "points" or
        // "moving" in the expected text marks a drag still going on, and its absence shows that
        // the state was dropped.
        if (!handler.clickPoints.empty())
            out << " points " << handler.clickPoints.size();
        if (tools.layerMove.movingLayer)
            out << " moving layer";
        if (handler.movingSelection)
            out << " moving pixels";
        if (tools.selection.moveDrag)
            out << " dragging selection";
        // The stamp's source point is printed while it still waits for the click that sets the
        // offset. After that click, the offset below takes its place.
        if (tools.stamp.awaitTarget)
            out << " source " << tools.stamp.sourceX << "," << tools.stamp.sourceY;
        const CBrushInfo* b = control.GetBrushInfo();
        if (b->cloneOffsetX || b->cloneOffsetY)
            out << " offset " << b->cloneOffsetX << "," << b->cloneOffsetY;
        if (b->size != 5)
            out << " size " << b->size;
        // What a release must always drop.
        if (lastOp == 'U' && (handler.buttonHeld || handler.button))
            out << " held " << int(handler.button);
        if (handler.anchor.IsDragging() || handler.anchor.overObject)
            out << " anchor";
        // One word stands for three flags, so the log tells that some transform drag survived but
        // not which.
        if (handler.transformHit.dragHandle || handler.transformHit.dragMove || handler.transformHit.dragRotate)
            out << " transform";
        // The stream goes back to decimal at once, because the numbers after the colour would
        // otherwise be written in hex.
        out << " colour " << std::hex << control.GetForeColor() << std::dec;
        // The document point under the window's centre shows how far the view has been panned.
        // Together with the zoom and the rotation in whole degrees it describes the view.
        const DPoint centre = view.ScreenToDoc(128, 128);
        out << " view " << view.Info().Zoom() << " " << int(std::lround(view.Info().Rotation() * 180 / 3.14159265))
            << " " << int(std::lround(centre.x)) << "," << int(std::lround(centre.y));
        return out.str();
    }
};

TEST_P(ToolSequenceTest, GivesTheLog)
{
    const Case& c = GetParam();
    // The steps are order bound: clear, kind, sub-mode and then the setup, which may change
    // anything the first three have set.
    tool.Clear();
    tool.kind = c.kind;
    tool.SetSubMode(c.sub);
    if (c.setup)
        c.setup(*this);
    std::string log;
    // Apply is evaluated as an argument, so the event has been handled before StepLine reads the
    // handler.
    for (const Step& s : c.steps)
        log += StepLine(s, Apply(s)) + "\n";
    log += Outcome() + "\n";
    // The log is compared as one text, so a failure shows the whole run and the line where it
    // departs.
    EXPECT_EQ(log, c.log);
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    // GoogleTest accepts letters, digits and underscores in such names, so "a brush stroke"
    // becomes "abrushstroke". The cast is needed because isalnum is undefined for negative char
    // values.
    for (const char* p = info.param.name; *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

constexpr uint8_t kBrushKind = TMangaToolMode::kBrush;
constexpr uint8_t kFillKind = TMangaToolMode::kFill;
constexpr uint8_t kGradationKind = TMangaToolMode::kGradation;
constexpr uint8_t kObjectKind = TMangaToolMode::kObject;
constexpr uint8_t kSelectKind = TMangaToolMode::kSelect;
constexpr uint8_t kMoveKind = TMangaToolMode::kMoveLayer;
constexpr uint8_t kViewKind = TMangaToolMode::kView;

// The brush stroke shows that moves answer nothing and the release reports one box around the
// whole stroke. The eraser starts from 100 x 30 = 3000 inked pixels and leaves 2672, so it cleared
// 328. After a click, Shift makes the next press a straight line from the last point. That line is
// a logged command that paints nothing here, so the ink stays at the single pixel of the first
// click. On a locked layer the moves draw nothing and no undo record is made.
const Case kBrushCases[] = {
    { "a brush stroke", kBrushKind, kBrushSub, { Down(40, 30), Move(62, 36), Move(90, 45), Move(121, 57), Up(121, 57) },
        "D 40,30 cursor 1 hint #135 pos #68 ( 40, 30 )\n"
        "M 62,36 cursor 1 hint #135 pos #68 ( 40, 30 )\n"
        "M 90,45 cursor 1 hint #135 pos #68 ( 40, 30 )\n"
        "M 121,57 cursor 1 hint #135 pos #68 ( 40, 30 )\n"
        "U 121,57 change pixels 0 drawn at 27,17 105x51 history cursor 1 hint #135 pos #68 ( 40, 30 )\n"
        "undo 1 [Brush (Ink)] ink 550 in 37,27-123,59 colour ff30a050 view 1 0 128,128\n" },
    { "an eraser stroke over ink", kBrushKind, kEraserSub, { Down(20, 60), Move(60, 64), Move(100, 70), Up(100, 70) },
        "D 20,60 cursor 10 pos #68 ( 20, 60 )\n"
        "M 60,64 cursor 10 pos #68 ( 20, 60 )\n"
        "M 100,70 cursor 10 pos #68 ( 20, 60 )\n"
        "U 100,70 change pixels 0 drawn at 7,47 104x34 history cursor 10 pos #68 ( 20, 60 )\n"
        "undo 1 [Brush (Ink)] ink 2672 in 10,50-109,79 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.Ink(10, 50, 110, 80, 0xFF102030u); } },
    { "Shift click draws a straight line", kBrushKind, kDotPenSub,
        { Down(20, 25), Up(20, 25), Key(VK_SHIFT), Down(70, 52), KeyUp(VK_SHIFT), Up(70, 52) },
        "D 20,25 cursor 1 pos #68 ( 20, 25 )\n"
        "U 20,25 change pixels 0 drawn at 7,12 26x26 history cursor 1 pos #68 ( 20, 25 )\n"
        "K key16 cursor 32 pos #68 ( 20, 25 ) | line 20,25 20,25\n"
        "D 70,52 cursor 32 pos #68 ( 70, 52 ) | straight 20,25 70,52\n"
        "k key16 cursor 1 pos #68 ( 70, 52 )\n"
        "U 70,52 cursor 1 pos #68 ( 70, 52 )\n"
        "undo 1 [Brush (Ink)] ink 1 in 20,25-20,25 colour ff30a050 view 1 0 128,128\n" },
    { "a stroke on a locked layer", kBrushKind, kBrushSub, { Down(40, 30), Move(80, 50), Up(80, 50) },
        "D 40,30 cursor 21 hint #137 pos #68 ( 40, 30 )\n"
        "M 80,50 cursor 21 hint #137 pos #68 ( 80, 50 )\n"
        "U 80,50 cursor 21 hint #137 pos #68 ( 80, 50 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.LockLayer(); } },
};
// Prefix and case name together give the full name, such as
// Brush/ToolSequenceTest.GivesTheLog/abrushstroke, which can be used to run one case alone.
INSTANTIATE_TEST_SUITE_P(Brush, ToolSequenceTest, ::testing::ValuesIn(kBrushCases), CaseName);

// On a vector layer the stroke keeps its path in document points, and its
// end hands the smoothed and thinned path over as a stroke object of the
// foreground colour at the brush's opacity.
const Case kVectorStrokeCases[] = {
    { "a stroke on a vector layer becomes an object", kBrushKind, kBrushSub,
        { Down(40, 30), Move(62, 36), Move(90, 45), Move(121, 57), Move(150, 90), Move(160, 130), Up(160, 130) },
        "D 40,30 cursor 21 pos #68 ( 40, 30 )\n"
        "M 62,36 cursor 21 pos #68 ( 40, 30 )\n"
        "M 90,45 cursor 21 pos #68 ( 40, 30 )\n"
        "M 121,57 cursor 21 pos #68 ( 40, 30 )\n"
        "M 150,90 cursor 21 pos #68 ( 40, 30 )\n"
        "M 160,130 cursor 21 pos #68 ( 40, 30 )\n"
        "U 160,130 change pixels 1 whole drawn objects 1 history cursor 21 pos #68 ( 40, 30 ) | stroke object 40,30@1 "
        "64.06,37.09@1 91.12,46.88@1 119.75,64.2@1 143.75,93.06@1 160,130@1 ff30a050 127\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) {
            // The new layer goes in above the raster one and is then made active, since the stroke
            // is applied to the active layer.
            t.Page().doc.InsertLayer(1, TLayerKind::Vector);
            t.Page().doc.SetActiveLayer(1);
            // Half opacity turns up as the last number of the stroke object: 0.5 x 255 = 127.5,
            // logged as 127.
            t.Page().control.GetBrushInfo()->alpha = 0.5;
        } },
    { "a click on a vector layer makes none", kBrushKind, kBrushSub, { Down(40, 30), Up(40, 30) },
        "D 40,30 cursor 21 pos #68 ( 40, 30 )\n"
        "U 40,30 change pixels 1 whole drawn objects 1 history cursor 21 pos #68 ( 40, 30 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) {
            // The same layers as above, but the stroke has one point. The release still reports a
            // change, yet no stroke object command follows.
            t.Page().doc.InsertLayer(1, TLayerKind::Vector);
            t.Page().doc.SetActiveLayer(1);
        } },
};
INSTANTIATE_TEST_SUITE_P(VectorStroke, ToolSequenceTest, ::testing::ValuesIn(kVectorStrokeCases), CaseName);

// The offset is the source minus the first point painted: 30 - 50 = -20 and 40 - 47 = -7. The
// stroke copies the 40 x 30 = 1200 inked pixels partly beyond their old right edge, which raises
// the count to 1263 and the edge from 59 to 71. The second case stops after the Alt click, so the
// source is still waiting, with no offset and no undo record.
const Case kStampCases[] = {
    { "Alt click picks the source the next click the offset", kBrushKind, kStampSub,
        { Key(VK_MENU), Down(30, 40), Up(30, 40), KeyUp(VK_MENU), Down(50, 47), Move(70, 52), Up(70, 52) },
        "K key18 cursor 23 hint #136 pos #68 ( 0, 0 )\n"
        "D 30,40 change toolOptions cursor 23 hint #136 pos #68 ( 30, 40 )\n"
        "U 30,40 cursor 23 hint #136 pos #68 ( 30, 40 )\n"
        "k key18 cursor 22 hint #136 pos #68 ( 30, 40 )\n"
        "D 50,47 cursor 22 hint #136 pos #68 ( 50, 47 )\n"
        "M 70,52 cursor 22 hint #136 pos #68 ( 50, 47 )\n"
        "U 70,52 change pixels 0 drawn at 37,34 44x29 history cursor 22 hint #136 pos #68 ( 50, 47 )\n"
        "undo 1 [Brush (Ink)] ink 1263 in 20,30-71,59 offset -20,-7 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.Ink(20, 30, 60, 60, 0xFFC08040u); } },
    { "the source waits for its click", kBrushKind, kStampSub, { Key(VK_MENU), Down(30, 40), Up(30, 40) },
        "K key18 cursor 23 hint #136 pos #68 ( 0, 0 )\n"
        "D 30,40 change toolOptions cursor 23 hint #136 pos #68 ( 30, 40 )\n"
        "U 30,40 cursor 23 hint #136 pos #68 ( 30, 40 )\n"
        "undo 0 ink 0 source 30,40 colour ff30a050 view 1 0 128,128\n" },
};
INSTANTIATE_TEST_SUITE_P(Stamp, ToolSequenceTest, ::testing::ValuesIn(kStampCases), CaseName);

// A pan moves the centre against the drag: 30 right and 10 up turns 128,128 into 98,138. The
// rotation goes from a point right of the centre to one below it, a quarter turn that is logged as
// 270. Space lends the pan to the bucket without filling anything, and the bucket's cursor returns
// once the key is up. Moving the zoom tool without a click leaves the view as it is.
const Case kViewCases[] = {
    { "the hand pans", kViewKind, kHandSub, { Down(100, 90), Move(130, 80), Up(130, 80) },
        "D 100,90 cursor 3 pos #68 ( 100, 90 )\n"
        "M 130,80 cursor 3 pos #68 ( 130, 80 )\n"
        "U 130,80 change view cursor 3 pos #68 ( 130, 80 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 98,138\n" },
    { "the rotation turns", kViewKind, kRotateViewSub, { Down(200, 128), Move(128, 200), Up(128, 200) },
        "D 200,128 cursor 59 pos #68 ( 200, 128 )\n"
        "M 128,200 cursor 59 pos #68 ( 128, 200 )\n"
        "U 128,200 change view cursor 59 pos #68 ( 128, 200 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 270 128,128\n" },
    { "Space pans with any tool", kFillKind, kBucketSub,
        { Key(VK_SPACE), Down(100, 90), Move(110, 60), Up(110, 60), KeyUp(VK_SPACE) },
        "K key32 cursor 3 pos #68 ( 0, 0 )\n"
        "D 100,90 cursor 3 pos #68 ( 100, 90 )\n"
        "M 110,60 cursor 3 pos #68 ( 110, 60 )\n"
        "U 110,60 change view cursor 3 pos #68 ( 110, 60 )\n"
        "k key32 cursor 18 pos #68 ( 110, 60 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 118,158\n" },
    { "the zoom tool", kViewKind, kZoomOutSub, { Move(100, 90) },
        "M 100,90 cursor 7 pos #68 ( 100, 90 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
};
INSTANTIATE_TEST_SUITE_P(ViewDrags, ToolSequenceTest, ::testing::ValuesIn(kViewCases), CaseName);

// While the layer is dragged, the position text holds the distance moved: 52 - 40 = 12 and 37 - 30
// = 7. Over a selection the same tool lifts the selected pixels instead, and Ctrl changes the
// cursor for as long as it is held. Moving and rotating end in logged commands, so the undo count
// stays 0.
const Case kLayerMoveCases[] = {
    { "the move tool drags the layer", kMoveKind, kMoveSub, { Down(40, 30), Move(52, 37), Up(52, 37) },
        "D 40,30 cursor 2 hint #134 pos #121 ( 0, 0 )\n"
        "M 52,37 cursor 2 hint #134 pos #121 ( 12, 7 )\n"
        "U 52,37 change objects 9 cursor 2 hint #134 pos #121 ( 12, 7 ) | move layer snap\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "on the selection it drags the pixels", kMoveKind, kMoveSub,
        { Move(45, 35), Key(VK_CONTROL), KeyUp(VK_CONTROL), Down(45, 35) },
        "M 45,35 cursor 33 hint #134 pos #68 ( 45, 35 )\n"
        "K key17 cursor 34 hint #134 pos #68 ( 45, 35 )\n"
        "k key17 cursor 33 hint #134 pos #68 ( 45, 35 )\n"
        "D 45,35 cursor 33 hint #134 pos #68 ( 45, 35 )\n"
        "undo 0 ink 0 moving pixels colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.Select(40, 30, 60, 50); } },
    // The logged commit puts nothing down: the release puts the lifted
    // pixels back where they were.
    { "a pixel drag is committed on release", kMoveKind, kMoveSub, { Down(45, 35), Move(51, 38), Up(51, 38) },
        "D 45,35 cursor 33 hint #134 pos #68 ( 45, 35 )\n"
        "M 51,38 cursor 33 hint #134 pos #68 ( 51, 38 )\n"
        "U 51,38 change objects 9 cursor 33 hint #134 pos #68 ( 51, 38 ) | move selected\n"
        "undo 0 ink 20 in 42,32-46,35 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) {
            // The ink is 5 x 4 = 20 pixels and lies wholly inside the selection, so the drag lifts
            // all of it. The 20 in the expected outcome shows that none was lost on the way back.
            t.Select(40, 30, 60, 50);
            t.Ink(42, 32, 47, 36, 0xFF2050A0u);
        } },
    { "the rotation needs selected objects; its release commits", kMoveKind, kRotateLayerSub,
        { Down(40, 30), Up(40, 30) },
        "D 40,30 cursor 21 pos #68 ( 40, 30 )\n"
        "U 40,30 change objects 9 cursor 21 pos #68 ( 40, 30 ) | rotate layer 0,0\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
};
INSTANTIATE_TEST_SUITE_P(LayerMove, ToolSequenceTest, ::testing::ValuesIn(kLayerMoveCases), CaseName);

// The number that ends a selection command tells how it combines: 0 without a key, 1 with Shift
// and 2 with Ctrl. A lasso collects a point per move and not for the press, so two moves give two
// points. A polygon collects a point per press, and the right button takes the last one back, from
// three to two. Wand and colour range act on the press, without waiting for a release. A press
// inside an existing selection starts dragging it and draws no new box.
const Case kSelectionCases[] = {
    { "a box with Shift adds", kSelectKind, kSelectRectSub,
        { Key(VK_SHIFT), Down(40, 30), Move(90, 71), Up(90, 71), KeyUp(VK_SHIFT) },
        "K key16 cursor 13 hint #131 pos #68 ( 0, 0 )\n"
        "D 40,30 cursor 13 hint #131 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 13 hint #131 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | rect 40,30 50,41\n"
        "U 90,71 cursor 13 hint #131 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | select rect 40,30 50x41 seen "
        "50x41 "
        "1\n"
        "k key16 cursor 12 hint #131 pos #68 ( 90, 71 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "an ellipse", kSelectKind, kSelectEllipseSub, { Down(40, 30), Move(90, 71) },
        "D 40,30 cursor 43 hint #131 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 43 hint #131 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | ellipse 40,30 90,71\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a lasso", kSelectKind, kSelectLassoSub, { Down(40, 30), Move(60, 35), Move(70, 60) },
        "D 40,30 cursor 37 hint #131 pos #68 ( 40, 30 )\n"
        "M 60,35 cursor 37 hint #131 pos #68 ( 60, 35 ) | line 60,35 60,35\n"
        "M 70,60 cursor 37 hint #131 pos #68 ( 70, 60 ) | line 60,35 70,60 | line 70,60 70,60\n"
        "undo 0 ink 0 points 2 colour ff30a050 view 1 0 128,128\n" },
    { "a polygon the right button takes a point back", kSelectKind, kSelectPolygonSub,
        { Down(40, 30), Down(80, 33), Down(75, 90), Down(75, 90, 1), Move(60, 70) },
        "D 40,30 cursor 40 hint #131 pos #68 ( 40, 30 ) | line 40,30 40,30\n"
        "D 80,33 cursor 40 hint #131 pos #68 ( 80, 33 ) | line 40,30 80,33 | line 80,33 80,33\n"
        "D 75,90 cursor 40 hint #131 pos #68 ( 75, 90 ) | line 40,30 80,33 | line 80,33 75,90 | line 75,90 "
        "75,90\n"
        "D 75,90 b1 cursor 40 hint #131 pos #68 ( 75, 90 ) | line 40,30 80,33 | line 80,33 75,90\n"
        "M 60,70 cursor 40 hint #131 pos #68 ( 60, 70 ) | line 40,30 80,33 | line 80,33 60,70\n"
        "undo 0 ink 0 points 2 colour ff30a050 view 1 0 128,128\n" },
    { "the wand with Ctrl subtracts", kSelectKind, kSelectWandSub, { Key(VK_CONTROL), Down(44, 31) },
        "K key17 cursor 17 hint #131 pos #68 ( 0, 0 )\n"
        "D 44,31 change selection relayout cursor 17 hint #131 pos #68 ( 44, 31 ) | wand 44,31 2\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "the colour range", kSelectKind, kSelectRangeSub, { Down(44, 31) },
        "D 44,31 change selection relayout colourRange cursor 24 hint #131 pos #68 ( 44, 31 ) | range 44,31\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a press on the selection drags it", kSelectKind, kSelectRectSub, { Down(45, 35), Move(58, 39) },
        "D 45,35 cursor 28 hint #131 pos #121 ( 0, 0 )\n"
        "M 58,39 cursor 28 hint #131 pos #68 ( 58, 39 )\n"
        "undo 0 ink 0 dragging selection colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.Select(40, 30, 60, 50); } },
};
INSTANTIATE_TEST_SUITE_P(Selection, ToolSequenceTest, ::testing::ValuesIn(kSelectionCases), CaseName);

// These sequences end before the release, so a shape shows its rubber band and no fill command.
// The polygon holds two points while a third line merely follows the pointer. The bucket differs,
// as it fills on the press.
const Case kFillCases[] = {
    { "a rectangle", kFillKind, kFillRectSub, { Down(40, 30), Move(90, 71) },
        "D 40,30 cursor 8 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 8 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | rect 40,30 50,41\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a rectangle frame with the right button", kFillKind, kFillRectFrameSub, { Down(40, 30, 1), Move(90, 71) },
        "D 40,30 b1 cursor 8 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 8 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | rect 40,30 50,41\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a polygon", kFillKind, kFillPolygonSub, { Down(40, 30), Down(80, 33), Move(75, 90) },
        "D 40,30 cursor 8 pos #68 ( 40, 30 ) | line 40,30 40,30\n"
        "D 80,33 cursor 8 pos #68 ( 80, 33 ) | line 40,30 80,33 | line 80,33 80,33\n"
        "M 75,90 cursor 8 pos #68 ( 75, 90 ) | line 40,30 80,33 | line 80,33 75,90\n"
        "undo 0 ink 0 points 2 colour ff30a050 view 1 0 128,128\n" },
    { "the bucket", kFillKind, kBucketSub, { Down(44, 31) },
        "D 44,31 change pixels 0 whole objects 0 cursor 18 pos #68 ( 44, 31 ) | bucket 44,31\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "the bucket refuses black", kFillKind, kBucketSub, { Move(44, 31) },
        "M 44,31 cursor 21 hint #146 pos #68 ( 44, 31 )\n"
        "undo 0 ink 100 in 40,30-49,39 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) {
            // The flag alone changes nothing. The pointer also has to be over black, so the ink
            // below covers the point (44, 31) that the case moves to.
            t.ProtectBucket();
            t.Ink(40, 30, 50, 40, 0xFF000000u);
        } },
};
INSTANTIATE_TEST_SUITE_P(Fill, ToolSequenceTest, ::testing::ValuesIn(kFillCases), CaseName);

// The drag runs 60 across and 80 down, so its length is the root of 3600 + 6400, which is 100.
// Rows grow downwards, so the angle is 360 - 53.13 = 306.87, shown as 306. The eyedropper changes
// the colour on the press, while the move after it just displays the components: ff2080c0 reads as
// 32, 128, 192. Alt gives the brush the same picking, and its release leaves no stroke behind. The
// text and object tools show the refusing cursor over a raster layer before any press.
const Case kRulerPickerTextCases[] = {
    { "the ruler", kViewKind, kRulerSub, { Down(40, 30), Move(100, 110), Up(100, 110) },
        "D 40,30 cursor 20 pos #68 ( 40, 30 )\n"
        "M 100,110 cursor 20 pos #70 ( 40, 30 ) - ( 100, 110 )  #123 ( 100 pixel / 0.42 cm )  #124 ( 306 #72 ) | line "
        "40,30 100,110\n"
        "U 100,110 cursor 20 pos #70 ( 40, 30 ) - ( 100, 110 )  #123 ( 100 pixel / 0.42 cm )  #124 ( 306 #72 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "the gradation", kGradationKind, kGradationSub, { Down(40, 30), Move(100, 110) },
        "D 40,30 cursor 30 pos #68 ( 40, 30 )\n"
        "M 100,110 cursor 30 pos #70 ( 40, 30 ) - ( 100, 110 )  #123 ( 100 pixel / 0.42 cm )  #124 ( 306 #72 ) | line "
        "40,30 100,110\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "the eyedropper", kViewKind, kEyedropperSub, { Down(45, 35), Move(47, 36) },
        "D 45,35 change colour cursor 19 pos #68 ( 45, 35 )\n"
        "M 47,36 cursor 19 pos #126 ( 32, 128, 192 )   #127 ( 32, 128, 192 / 255 )\n"
        "undo 0 ink 100 in 40,30-49,39 colour ff2080c0 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.Ink(40, 30, 50, 40, 0xFF2080C0u); } },
    { "Alt picks with the brush", kBrushKind, kBrushSub, { Key(VK_MENU), Down(45, 35), Up(45, 35) },
        "K key18 cursor 19 hint #135 pos #68 ( 0, 0 )\n"
        "D 45,35 change colour cursor 19 hint #135 pos #68 ( 45, 35 )\n"
        "U 45,35 cursor 19 hint #135 pos #68 ( 45, 35 )\n"
        "undo 0 ink 100 in 40,30-49,39 colour ff2080c0 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.Ink(40, 30, 50, 40, 0xFF2080C0u); } },
    { "the text tool on a raster layer", kGradationKind, kTextSub, { Move(45, 35) },
        "M 45,35 cursor 21 hint #138 pos #68 ( 45, 35 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "the object tool on a raster layer", kObjectKind, kPathVertexSub, { Move(45, 35) },
        "M 45,35 cursor 21 pos #68 ( 45, 35 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
};
INSTANTIATE_TEST_SUITE_P(RulerPickerText, ToolSequenceTest, ::testing::ValuesIn(kRulerPickerTextCases), CaseName);

// The release commits what the press and the drag made; each case shows
// the command the release called and the refresh it answered.
const Case kReleaseCases[] = {
    { "the object box chooses the objects it holds", kObjectKind, kPathVertexSub,
        { Key(VK_SHIFT), Down(40, 30), Move(90, 71), Up(90, 71) },
        "K key16 cursor 21 pos #68 ( 0, 0 )\n"
        "D 40,30 cursor 21 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 21 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | rect 40,30 50,41\n"
        "U 90,71 change objects 0 cursor 21 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | select objects 40,30 "
        "50x41 1\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a rectangle fills on release", kFillKind, kFillRectSub, { Down(40, 30), Move(90, 71), Up(90, 71) },
        "D 40,30 cursor 8 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 8 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | rect 40,30 50,41\n"
        "U 90,71 change pixels 0 whole drawn objects 0 cursor 8 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | fill "
        "rect "
        "40,30 50x41 seen 50x41 ff30a050 255\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "the right button fills with the background", kFillKind, kFillRectSub,
        { Down(40, 30, 1), Move(90, 71), Up(90, 71) },
        "D 40,30 b1 cursor 8 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 8 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | rect 40,30 50,41\n"
        "U 90,71 change pixels 0 whole drawn objects 0 cursor 8 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | fill "
        "rect "
        "40,30 50x41 seen 50x41 ffffffff 255\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "an ellipse from its centre", kFillKind, kFillEllipseSub, { Down(60, 50), Move(90, 71), Up(90, 71) },
        "D 60,50 cursor 8 pos #68 ( 60, 50 )\n"
        "M 90,71 cursor 8 pos #71 ( 60, 42 ) | ellipse 30,29 90,71\n"
        "U 90,71 change pixels 0 whole drawn objects 0 cursor 8 pos #71 ( 60, 42 ) | fill ellipse 30,29 60x42 seen "
        "60x42 "
        "ff30a050 255\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.Page().control.fillCenter = true; } },
    { "a square frame", kFillKind, kFillRectFrameSub, { Down(40, 30), Move(90, 71), Up(90, 71) },
        "D 40,30 cursor 8 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 8 pos #71 ( 50, 50 ) | rect 40,30 50,50\n"
        "U 90,71 change pixels 0 whole drawn objects 0 cursor 8 pos #71 ( 50, 50 ) | fill frame 40,30 50x50 seen 50x50 "
        "ff30a050 255\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) {
            // The dragged box of 50 x 41 becomes 50 x 50, so the longer side sets the square.
            t.Page().control.fillAspect = true;
            // Above the range of a byte on purpose: the fill command has to receive 255.
            t.Page().control.fillAlpha = 300;
        } },
    { "a rotated view commits the box seen", kFillKind, kFillRectSub, { Down(110, 115), Move(135, 125), Up(135, 125) },
        "D 110,115 cursor 8 hint #132 pos #68 ( 110, 115 )\n"
        "M 135,125 cursor 8 hint #132 pos #70 ( 110, 115 ) - ( 135, 125 )  #71 ( 25, 10 ) | rect 83,123 53,-7\n"
        "U 135,125 change pixels 0 whole drawn objects 0 cursor 8 hint #132 pos #70 ( 110, 115 ) - ( 135, 125 )  #71 ( "
        "25, "
        "10 ) | fill rect 109.17,118.08 26.65x3.84 seen 26.65x3.84 ff30a050 255\n"
        "undo 0 ink 0 colour ff30a050 view 2 30 128,128\n",
        [](ToolSequenceTest& t) {
            // At 30 degrees, the drag of (25, 10) measures 25 x 0.866 + 10 x 0.5 = 26.65 along the
            // window's rows and 10 x 0.866 - 25 x 0.5 = -3.84 across them. The fill therefore gets
            // a box of 26.65 x 3.84 around the middle of the drag, (122.5, 120). The zoom of 2
            // doubles the band to 53 x 7 window pixels but doesn't affect the committed size.
            t.Page().view.SetZoom(nullptr, 2.0);
            t.Page().view.SetRotation(nullptr, 3.14159265358979 / 6, false, true);
        } },
    { "a click fills nothing", kFillKind, kFillRectSub, { Down(40, 30), Up(40, 30) },
        "D 40,30 cursor 8 pos #68 ( 40, 30 )\n"
        "U 40,30 cursor 8 pos #68 ( 40, 30 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    // The hint says why (the log writes the catalogue's "图层" as #78).
    { "a hidden layer refuses and drops the press", kFillKind, kFillRectSub, { Down(40, 30), Move(90, 71), Up(90, 71) },
        "D 40,30 cursor 21 hint 无法编辑，#78已隐藏 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 21 hint 无法编辑，#78已隐藏 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | rect 40,30 "
        "50,41\n"
        "U 90,71 cursor 21 hint 无法编辑，#78已隐藏 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) {
            // Hiding the layer is what makes the press refused. The band is still drawn during the
            // move, but the release calls no fill command.
            t.Page().Layer().prop.visible = false;
            // This flag and the next are set before the press, as if an earlier drag had left
            // them. The release has to drop them although it commits nothing, so neither
            // "transform" nor "anchor" may appear in the outcome.
            t.Page().handler.transformHit.dragMove = true;
            t.Page().handler.anchor.deforming = true;
        } },
    { "a middle button drag commits nothing", kFillKind, kFillRectSub, { Down(40, 30, 2), Move(90, 71), Up(90, 71) },
        "D 40,30 b2 cursor 8 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 8 pos #68 ( 90, 71 )\n"
        "U 90,71 cursor 8 pos #68 ( 90, 71 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a middle button drag paints nothing", kBrushKind, kBrushSub,
        { Down(40, 30, 2), Move(62, 36), Move(90, 45), Up(90, 45) },
        "D 40,30 b2 cursor 1 hint #135 pos #68 ( 40, 30 )\n"
        "M 62,36 cursor 1 hint #135 pos #68 ( 62, 36 )\n"
        "M 90,45 cursor 1 hint #135 pos #68 ( 90, 45 )\n"
        "U 90,45 cursor 1 hint #135 pos #68 ( 90, 45 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a polyline closed by a double click", kFillKind, kFillFrameSub,
        { Down(40, 30), Up(40, 30), Down(80, 33), Up(80, 33), Down(75, 90), Up(75, 90), DoubleClick() },
        "D 40,30 cursor 8 pos #68 ( 40, 30 ) | line 40,30 40,30\n"
        "U 40,30 cursor 8 pos #68 ( 40, 30 )\n"
        "D 80,33 cursor 8 pos #68 ( 80, 33 ) | line 40,30 80,33 | line 80,33 80,33\n"
        "U 80,33 cursor 8 pos #68 ( 80, 33 )\n"
        "D 75,90 cursor 8 pos #68 ( 75, 90 ) | line 40,30 80,33 | line 80,33 75,90 | line 75,90 75,90\n"
        "U 75,90 cursor 8 pos #68 ( 75, 90 )\n"
        "C double change pixels 0 whole drawn objects 0 cursor 8 pos #68 ( 75, 90 ) | fill polyline 40,30 80,33 75,90 "
        "ff30a050 255\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a line closed by a double click", kFillKind, kFillLineSub,
        { Down(40, 30), Up(40, 30), Down(80, 33), Up(80, 33), DoubleClick() },
        "D 40,30 cursor 8 pos #68 ( 40, 30 ) | line 40,30 40,30\n"
        "U 40,30 cursor 8 pos #68 ( 40, 30 )\n"
        "D 80,33 cursor 8 pos #68 ( 80, 33 ) | line 40,30 80,33 | line 80,33 80,33\n"
        "U 80,33 cursor 8 pos #68 ( 80, 33 )\n"
        "C double change pixels 0 whole drawn objects 0 cursor 8 pos #68 ( 80, 33 ) | fill line 40,30 80,33 ff30a050 "
        "255\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a polygon closed by a double click takes the foreground", kFillKind, kFillPolygonSub,
        { Down(40, 30, 1), Up(40, 30), Down(40, 30), Up(40, 30), Down(80, 33), Up(80, 33), Down(75, 90), Up(75, 90),
            DoubleClick(), Down(75, 90), Up(75, 90) },
        "D 40,30 b1 cursor 8 pos #68 ( 40, 30 )\n"
        "U 40,30 cursor 8 pos #68 ( 40, 30 )\n"
        "D 40,30 cursor 8 pos #68 ( 40, 30 ) | line 40,30 40,30\n"
        "U 40,30 cursor 8 pos #68 ( 40, 30 )\n"
        "D 80,33 cursor 8 pos #68 ( 80, 33 ) | line 40,30 80,33 | line 80,33 80,33\n"
        "U 80,33 cursor 8 pos #68 ( 80, 33 )\n"
        "D 75,90 cursor 8 pos #68 ( 75, 90 ) | line 40,30 80,33 | line 80,33 75,90 | line 75,90 75,90\n"
        "U 75,90 cursor 8 pos #68 ( 75, 90 )\n"
        "C double change pixels 0 whole drawn objects 0 cursor 8 pos #68 ( 75, 90 ) | fill polygon 40,30 80,33 75,90 "
        "ff30a050 255\n"
        "D 75,90 cursor 8 pos #68 ( 75, 90 )\n"
        "U 75,90 cursor 8 pos #68 ( 75, 90 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a rectangle selection", kSelectKind, kSelectRectSub, { Down(40, 30), Move(90, 71), Up(90, 71) },
        "D 40,30 cursor 12 hint #131 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 12 hint #131 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | rect 40,30 50,41\n"
        "U 90,71 cursor 12 hint #131 pos #70 ( 40, 30 ) - ( 90, 71 )  #71 ( 50, 41 ) | select rect 40,30 50x41 seen "
        "50x41 0\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "the right button selects nothing", kSelectKind, kSelectRectSub, { Down(40, 30, 1), Move(90, 71), Up(90, 71) },
        "D 40,30 b1 cursor 12 hint #131 pos #68 ( 40, 30 )\n"
        "M 90,71 cursor 12 hint #131 pos #68 ( 90, 71 )\n"
        "U 90,71 cursor 12 hint #131 pos #68 ( 90, 71 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a click selects an empty box", kSelectKind, kSelectEllipseSub, { Key(VK_CONTROL), Down(40, 30), Up(40, 30) },
        "K key17 cursor 45 hint #131 pos #68 ( 0, 0 )\n"
        "D 40,30 cursor 45 hint #131 pos #68 ( 40, 30 )\n"
        "U 40,30 cursor 45 hint #131 pos #68 ( 40, 30 ) | select ellipse 40,30 0x0 seen 0x0 2\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "a lasso commits on release and a double click clears", kSelectKind, kSelectLassoSub,
        { Down(40, 30), Move(60, 35), Move(70, 60), Up(70, 60), DoubleClick() },
        "D 40,30 cursor 37 hint #131 pos #68 ( 40, 30 )\n"
        "M 60,35 cursor 37 hint #131 pos #68 ( 60, 35 ) | line 60,35 60,35\n"
        "M 70,60 cursor 37 hint #131 pos #68 ( 70, 60 ) | line 60,35 70,60 | line 70,60 70,60\n"
        "U 70,60 change pixels 0 whole drawn objects 0 cursor 37 hint #131 pos #68 ( 70, 60 ) | select polygon 60,35 "
        "70,60 "
        "0\n"
        "C double cursor 37 hint #131 pos #68 ( 70, 60 ) | select clear\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "dragging the selection moves it", kSelectKind, kSelectRectSub, { Down(45, 35), Move(58, 39), Up(58, 39) },
        "D 45,35 cursor 28 hint #131 pos #121 ( 0, 0 )\n"
        "M 58,39 cursor 28 hint #131 pos #68 ( 58, 39 )\n"
        "U 58,39 cursor 28 hint #131 pos #68 ( 58, 39 ) | select move 13,4\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.Select(40, 30, 60, 50); } },
    { "a sideways selection drag moves it", kSelectKind, kSelectRectSub, { Down(45, 35), Move(58, 35), Up(58, 35) },
        "D 45,35 cursor 28 hint #131 pos #121 ( 0, 0 )\n"
        "M 58,35 cursor 28 hint #131 pos #68 ( 58, 35 )\n"
        "U 58,35 cursor 28 hint #131 pos #68 ( 58, 35 ) | select move 13,0\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.Select(40, 30, 60, 50); } },
    { "a selection drag back at its start changes nothing", kSelectKind, kSelectPolygonSub,
        { Down(45, 35), Move(58, 39), Move(45, 35), Up(45, 35) },
        "D 45,35 cursor 28 hint #131 pos #121 ( 0, 0 )\n"
        "M 58,39 cursor 28 hint #131 pos #121 ( 13, 4 )\n"
        "M 45,35 cursor 28 hint #131 pos #121 ( 0, 0 )\n"
        "U 45,35 cursor 28 hint #131 pos #121 ( 0, 0 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.Select(40, 30, 60, 50); } },
    { "a selection drag of 0.4 pixels changes nothing", kSelectKind, kSelectRectSub,
        { Down(125, 125), Move(125.4, 125), Up(125.4, 125) },
        "D 125,125 cursor 28 hint #131 pos #121 ( 0, 0 )\n"
        "M 125.4,125 cursor 28 hint #131 pos #68 ( 125, 125 )\n"
        "U 125.4,125 cursor 28 hint #131 pos #68 ( 125, 125 )\n"
        "undo 0 ink 0 colour ff30a050 view 2.5 0 128,128\n",
        [](ToolSequenceTest& t) {
            // At this zoom one window pixel is 1 / 2.5 = 0.4 document pixels, the smallest drag
            // the pointer can make. It rounds to no whole pixel, so no move command may follow.
            t.Page().view.SetZoom(nullptr, 2.5);
            // Has to contain the pressed point (125, 125), as a press outside would start a new
            // box instead of a drag.
            t.Select(120, 120, 140, 140);
        } },
    { "the gradation", kGradationKind, kGradationSub, { Down(40, 30), Move(100, 110), Up(100, 110) },
        "D 40,30 cursor 30 pos #68 ( 40, 30 )\n"
        "M 100,110 cursor 30 pos #70 ( 40, 30 ) - ( 100, 110 )  #123 ( 100 pixel / 0.42 cm )  #124 ( 306 #72 ) | line "
        "40,30 100,110\n"
        "U 100,110 change pixels 0 whole drawn objects 0 relayout cursor 30 pos #70 ( 40, 30 ) - ( 100, 110 )  #123 ( "
        "100 "
        "pixel / 0.42 cm )  #124 ( 306 "
        "#72 ) | gradation 40,30 100,110\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "Ctrl Alt click restores the brush size", kBrushKind, kBrushSub,
        { Key(VK_CONTROL), Key(VK_MENU), Down(40, 30), Up(40, 30), KeyUp(VK_MENU), KeyUp(VK_CONTROL) },
        "K key17 cursor 1 hint #135 pos #68 ( 0, 0 )\n"
        "K key18 cursor 8 hint #135 pos #68 ( 0, 0 )\n"
        "D 40,30 cursor 8 hint #133 pos #68 ( 40, 30 )\n"
        "U 40,30 change brushSize brushLists cursor 8 hint #133 pos #68 ( 40, 30 )\n"
        "k key18 cursor 1 hint #135 pos #68 ( 40, 30 )\n"
        "k key17 cursor 1 hint #135 pos #68 ( 40, 30 )\n"
        "undo 0 ink 0 size 9 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) { t.Page().control.GetBrushInfo()->R = 9; } },
    { "a double click resets the rotation and the next drag does not turn", kViewKind, kRotateViewSub,
        { Down(200, 128), Move(128, 200), Up(128, 200), DoubleClick(), Down(200, 128), Move(128, 200), Up(128, 200) },
        "D 200,128 cursor 59 pos #68 ( 200, 128 )\n"
        "M 128,200 cursor 59 pos #68 ( 128, 200 )\n"
        "U 128,200 change view cursor 59 pos #68 ( 128, 200 )\n"
        "C double change view cursor 59 pos #68 ( 128, 200 )\n"
        "D 200,128 cursor 59 pos #68 ( 200, 128 )\n"
        "M 128,200 cursor 59 pos #68 ( 128, 200 )\n"
        "U 128,200 change view cursor 59 pos #68 ( 128, 200 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n" },
    { "the zoom tool clicks", kViewKind, kZoomInSub, { Down(100, 90), Up(100, 90) },
        "D 100,90 cursor 6 pos #68 ( 100, 90 )\n"
        "U 100,90 change view scrollBars cursor 6 pos #68 ( 100, 90 )\n"
        "undo 0 ink 0 colour ff30a050 view 1.5 0 128,128\n" },
    { "the curve ruler is fixed with Ctrl", kBrushKind, kBrushSub, { Key(VK_CONTROL), Down(40, 30), Up(40, 30) },
        "K key17 cursor 1 hint #140 pos #68 ( 0, 0 )\n"
        "D 40,30 change toolOptions cursor 1 hint #140 pos #68 ( 40, 30 )\n"
        "U 40,30 change toolOptions cursor 1 hint #140 pos #68 ( 40, 30 )\n"
        "undo 0 ink 0 colour ff30a050 view 1 0 128,128\n",
        [](ToolSequenceTest& t) {
            // With the curve guide being placed, Ctrl and a click go to the guide. The brush must
            // not paint, which the outcome shows as no undo record and no ink.
            t.Page().handler.Guide().placing = true;
            t.Page().handler.Guide().snapMode = kSnapCurve;
        } },
};
// Some of these cases depend on what comes before the release. The right button gives a rectangle
// the background colour, but in the polygon case its press adds no point, and the double click
// closes the three later points with the foreground. A middle button drag commits nothing with
// either tool. In the rotation case the double click sets the angle back to 0, and the same drag
// that turned the view before leaves it at 0 afterwards.
INSTANTIATE_TEST_SUITE_P(Release, ToolSequenceTest, ::testing::ValuesIn(kReleaseCases), CaseName);

// The move tool's drag, of the whole layer or of the selected pixels: at
// each step of the drag the window shows the half-opaque ink where the
// pointer took it and the paper layer below where it was.
// The view draws the lifted pixels through the hooks a document hands it.
class MoveFrameTest : public PressTest, public ::testing::WithParamInterface<bool> {
protected:
    CViewOverlayHooks hooks;
};

TEST_P(MoveFrameTest, EachStepOfTheDragShowsTheInkMoved)
{
    // True drags the selected pixels, false the whole layer. Both have to give the same picture,
    // so the checks below are shared.
    const bool selection = GetParam();
    // Unlike the band window of the sequence tests, this one is read back pixel by pixel, so the
    // test sees what was actually drawn.
    test::RecordingWindow window { 256, 256 };
    CMangaLayer& paper = Layer();
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x)
            paper.pixels32.SetPixel(x, y, 0xFFF0E8D0u);
    // SetPixel was called on the pixels directly, so the layer has to be told which area changed
    // before the view draws it.
    paper.UpdateRect(0, 0, 256, 256);
    // The ink goes on its own layer above the opaque paper, so that moving it uncovers a known
    // colour and not an empty page.
    CMangaLayer& ink = *doc.InsertLayer(1, TLayerKind::Bits32);
    doc.SetActiveLayer(1);
    // A block of 6 x 5 pixels from (42, 32) to (47, 36). It holds both the pressed point (44, 34)
    // and the point (43, 33) checked later for bare paper.
    for (int32_t y = 32; y < 37; ++y)
        for (int32_t x = 42; x < 48; ++x)
            ink.pixels32.SetPixel(x, y, 0xFF2050A0u);
    ink.UpdateRect(0, 0, 256, 256);
    // Partly transparent, so the colour on screen is a blend with the paper. Ink drawn twice or at
    // full opacity during the drag would give another colour and fail the check.
    ink.prop.alpha = 160;
    doc.SnapshotActiveLayer();
    // The selection spans 40 to 49 by 30 to 39 and so encloses the whole block. The same pixels
    // move in both variants.
    if (selection)
        for (int32_t y = 30; y < 40; ++y)
            for (int32_t x = 40; x < 50; ++x)
                doc.GetActiveSelection()->mask.SetPixel(x, y, 255);
    handler.window = &window;
    view.hooks = &hooks;
    // Window and hooks are in place before this first full drawing, which supplies the colours
    // that the drag is measured against.
    view.Redraw(&window, true, false, true);
    // Takes a document point and reads the window pixel over it, through the same conversion that
    // the presses use.
    const auto shown = [&](double x, double y) {
        const DPoint s = Screen(x, y);
        return window.screen.GetPixel(int32_t(s.x), int32_t(s.y));
    };
    // Reference colours come from the window itself and not from a formula, so the test doesn't
    // repeat the blending. (150, 150) lies far from the ink.
    const uint32_t inkShown = shown(44, 34), paperShown = shown(150, 150);
    // If both colours were equal, the checks in the loop would pass without anything having moved.
    ASSERT_NE(inkShown, paperShown);
    tool.Clear();
    tool.kind = TMangaToolMode::kMoveLayer;
    const DPoint press = Screen(44, 34);
    // Brings the pointer to the spot before the press, as the sequence tests do.
    handler.MouseMove(0, int32_t(press.x), int32_t(press.y));
    Press(44, 34);
    // Confirms that the press chose the intended kind of drag. Otherwise both variants might test
    // the same one.
    ASSERT_EQ(handler.movingSelection, selection);
    // Two steps, (20, -5) and on to (37, -12).
    for (const auto& [dx, dy] : { std::pair { 20, -5 }, std::pair { 37, -12 } }) {
        // Both offsets count from the press, so the second step isn't added to the first. They are
        // added to window pixels and used as document distances below, which holds because the
        // view is neither zoomed nor turned.
        handler.MouseMove(0, int32_t(press.x) + dx, int32_t(press.y) + dy);
        EXPECT_EQ(shown(44 + dx, 34 + dy), inkShown) << selection << " " << dx;
        // The old place has to show paper at each step. Even after the shorter step the ink starts
        // at column 42 + 20 = 62, well clear of it.
        EXPECT_EQ(shown(43, 33), paperShown) << selection << " " << dx;
    }
    // Ends the drag where the last step left it, so the handler isn't torn down in the middle of
    // one.
    handler.MouseUp(0, int32_t(press.x) + 37, int32_t(press.y) - 12);
}
INSTANTIATE_TEST_SUITE_P(LayerOrSelection, MoveFrameTest, ::testing::Bool());

} // namespace
} // namespace kiln
