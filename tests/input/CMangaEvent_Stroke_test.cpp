#include "input/CMangaEvent.h"

#include "InputPage.h"
#include "KeyPress.h"
#include "brush/BrushScriptHost.h"
#include "brush/CBrushInfo.h"
#include "brush/CMangaBrush.h"
#include "brush/CStrokeAnalyzer.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "engine/CMangaUndo.h"
#include "engine/TSnapMode.h"
#include "engine/TUndoData.h"
#include "engine/UndoRedo.h"
#include "image/CImage32.h"
#include "platform/CTablet.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "platform/MessageBox.h"
#include "support/AnsweringBoxes.h"
#include "support/PointEquality.h"
#include "support/ScratchFolder.h"
#include "toolstate/CMangaControl.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CEngineViewDocument.h"
#include "view/CMangaView.h"
#include "view/CMangaViewInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kiln {
namespace {

// Undo and redo here need no view of their own.
class NoDisplay : public IUndoDisplay {
public:
    void Layout(int32_t) override { }
    void Redraw() override { }
    void RedrawRect(int32_t, int32_t, int32_t, int32_t) override { }
    void CenterOnCanvas() override { }
};

class StrokeTest : public ::testing::Test, protected InputPage {
protected:
    StrokeTest() = default;
    explicit StrokeTest(IBrushScriptHost& scripts)
        : InputPage(scripts)
    {
    }
    void SetUp() override
    {
        ClearKeyState();
        ShowPage(128, 128);
        handler.Attach(&view, &tool, &undo, &control, nullptr, &history);
        control.brushBuffer = 0;
        control.GetBrushInfo()->size = 6;
    }
    void TearDown() override { ClearKeyState(); }

    int CountInk()
    {
        int count = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                count += (Layer().pixels32.GetPixel(x, y) >> 24) != 0;
        return count;
    }
    // A mouse drag through document points, not yet released.
    void Drag(std::vector<DPoint> points, uint8_t button = 0)
    {
        const DPoint s = Screen(points[0].x, points[0].y);
        handler.MouseDown(button, int32_t(s.x), int32_t(s.y));
        for (size_t i = 1; i < points.size(); ++i) {
            const DPoint p = Screen(points[i].x, points[i].y);
            // Samples arrive faster than the stroke's interval; force them.
            TStrokePoint sample;
            const DPoint d = view.ScreenToDoc(int32_t(p.x), int32_t(p.y));
            sample.x = d.x;
            sample.y = d.y;
            sample.pressure = 1.0;
            sample.altitude = button == 1 ? -1.0 : 0.0;
            handler.ContinueStroke(sample, true);
        }
    }
    TChange Release(DPoint at)
    {
        const DPoint s = Screen(at.x, at.y);
        return handler.MouseUp(handler.button, int32_t(s.x), int32_t(s.y));
    }
};

TEST_F(StrokeTest, MouseStrokeIsDrawnCommittedAndRecorded)
{
    Drag({ { 40, 40 }, { 60, 42 }, { 80, 44 }, { 100, 46 }, { 120, 48 }, { 140, 50 } });
    EXPECT_TRUE(handler.StrokeStarted());
    EXPECT_GT(CountInk(), 0); // drawn while the button is held
    // The row and the navigator show the stroke at once; the stroke
    // history took it.
    const TChange change = Release({ 140, 50 });
    EXPECT_EQ(change.pixels, TLayerRange::Of(0));
    EXPECT_FALSE(change.rect.IsNull());
    EXPECT_TRUE(change.history);
    ASSERT_EQ(undo.GetCount(), 1);
    EXPECT_EQ(undo.PeekUndo()->caption, "Brush (Ink)");
    EXPECT_TRUE(undo.PeekUndo()->rect.Contains(40, 40));
    EXPECT_TRUE(undo.PeekUndo()->rect.Contains(139, 50));
    // The snapshot follows the layer, ready for the next stroke.
    for (int x = 30; x < 150; x += 7)
        EXPECT_EQ(doc.snapshot32.GetPixel(x, 45), Layer().pixels32.GetPixel(x, 45)) << x;
    // The end draws the segments the live draw held back: ink up to the end.
    EXPECT_NE(Layer().pixels32.GetPixel(138, 50) >> 24, 0u);
    EXPECT_EQ(history.History().size(), 1u);
    EXPECT_FALSE(handler.StrokeStarted());
    EXPECT_TRUE(control.stroke.points.empty());
}

// A stroke tells the brush (and so its script) the page's own size.
TEST_F(StrokeTest, StrokeHandsTheBrushThePageSize)
{
    doc.NewCanvas(300, 200, TLayerKind::Bits32);
    doc.dpi = 350;
    doc.SnapshotActiveLayer();
    view.SetDocument(&page);
    view.CenterOn(150, 100);
    Drag({ { 40, 40 }, { 60, 42 }, { 80, 44 } });
    EXPECT_EQ(handler.LiveBrush().canvasWidth, 300);
    EXPECT_EQ(handler.LiveBrush().canvasHeight, 200);
    EXPECT_EQ(handler.LiveBrush().canvasDpi, 350);
    Release({ 80, 44 });
}

TEST_F(StrokeTest, UndoAndRedoGiveThePixelsBack)
{
    auto pixels = [this] {
        std::vector<uint32_t> all;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                all.push_back(Layer().pixels32.GetPixel(x, y));
        return all;
    };
    Drag({ { 30, 30 }, { 90, 70 }, { 150, 90 }, { 200, 180 } });
    Release({ 200, 180 });
    const std::vector<uint32_t> first = pixels();
    control.SetForeColor(0xFF2040C0u);
    Drag({ { 30, 200 }, { 100, 120 }, { 180, 60 }, { 220, 30 } });
    Release({ 220, 30 });
    const std::vector<uint32_t> second = pixels();
    ASSERT_NE(first, second);
    NoDisplay display;
    ExecuteUndoRedo(0, doc, undo, display);
    EXPECT_EQ(pixels(), first);
    ExecuteUndoRedo(0, doc, undo, display);
    EXPECT_EQ(CountInk(), 0);
    ExecuteUndoRedo(1, doc, undo, display);
    EXPECT_EQ(pixels(), first);
    ExecuteUndoRedo(1, doc, undo, display);
    EXPECT_EQ(pixels(), second);
}

// A stroke draws over the layer as it was before the stroke (the snapshot),
// which an undo must bring back with the pixels: otherwise the next stroke
// redraws the undone one wherever it passes.
TEST_F(StrokeTest, AStrokeAfterAnUndoBringsNoInkOfTheUndoneOneBack)
{
    NoDisplay display;
    control.GetBrushInfo()->size = 10;
    Drag({ { 20, 100 }, { 70, 101 }, { 120, 102 }, { 170, 103 }, { 236, 104 } });
    Release({ 236, 104 });
    ASSERT_NE(Layer().pixels32.GetPixel(60, 101) >> 24, 0u);
    ExecuteUndoRedo(0, doc, undo, display);
    ASSERT_EQ(CountInk(), 0);

    control.SetForeColor(0xFF2040C0u);
    Drag({ { 90, 20 }, { 110, 80 }, { 125, 120 }, { 140, 170 }, { 165, 236 } });
    Release({ 165, 236 });
    // Wherever the first stroke lay and the second did not reach.
    for (const int x : { 20, 40, 60, 80, 100, 140, 160, 190, 230 })
        for (const int y : { 98, 101, 104, 107 })
            EXPECT_EQ(Layer().pixels32.GetPixel(x, y), 0u) << x << "," << y;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const uint32_t p = Layer().pixels32.GetPixel(x, y);
            if (p >> 24 != 0) {
                ASSERT_EQ(p & 0xFFFFFFu, 0x2040C0u) << x << "," << y;
            }
        }
    ExecuteUndoRedo(0, doc, undo, display);
    EXPECT_EQ(CountInk(), 0);
}

// With protect alpha a stroke changes the colour of the layer's pixels and
// never their alpha: transparent pixels stay transparent, partly covered
// ones keep their coverage.
TEST_F(StrokeTest, ProtectAlphaKeepsEveryPixelsAlpha)
{
    const NRECT covered(60, 70, 90, 50);
    for (int32_t y = covered.y; y < covered.y + covered.height; ++y)
        for (int32_t x = covered.x; x < covered.x + covered.width; ++x)
            Layer().pixels32.SetPixel(x, y, 0x80306090u);
    Layer().UpdateAllCaches();
    doc.SnapshotActiveLayer();
    Layer().prop.protectAlpha = true;
    control.GetBrushInfo()->size = 12;
    control.SetForeColor(0xFFC02010u);
    Drag({ { 20, 80 }, { 80, 90 }, { 130, 100 }, { 200, 110 }, { 240, 112 } });
    Release({ 240, 112 });
    int recoloured = 0;
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x) {
            const uint32_t p = Layer().pixels32.GetPixel(x, y);
            if (!covered.Contains(x, y)) {
                ASSERT_EQ(p >> 24, 0u) << x << "," << y;
                continue;
            }
            ASSERT_EQ(p >> 24, 0x80u) << x << "," << y;
            recoloured += (p & 0xFFFFFFu) != 0x306090u;
        }
    EXPECT_GT(recoloured, 500);
}

// The eraser with its dither on erases whole pixels or none while the
// button is held, its edges a pattern, on a layer moved by unequal amounts
// as on one in place; with it off the edges fade out.
TEST_F(StrokeTest, TheDitheredEraserErasesWholePixelsWhileDrawing)
{
    const struct {
        int32_t ofsx, ofsy;
        bool dither;
    } cases[] = { { 0, 0, true }, { 23, -9, true }, { 23, -9, false } };
    for (const auto& c : cases) {
        Layer().prop.ofsx = c.ofsx;
        Layer().prop.ofsy = c.ofsy;
        Layer().pixels32.Fill(0xFF2060A0u);
        Layer().UpdateAllCaches();
        doc.SnapshotActiveLayer();
        tool.kind = TMangaToolMode::kBrush;
        tool.brushMode = kEraserSub;
        control.eraseDither = c.dither;
        control.GetBrushInfo()->size = 14;
        Drag({ { 40, 100 }, { 70, 101 }, { 100, 102 }, { 130, 103 }, { 160, 104 }, { 190, 105 } });
        // The layer pixels along the part drawn so far, its edges with them.
        int erased = 0, partial = 0;
        for (int32_t y = 88; y < 118; ++y)
            for (int32_t x = 40; x < 130; ++x) {
                const uint32_t alpha = Layer().pixels32.GetPixel(x - c.ofsx, y - c.ofsy) >> 24;
                erased += alpha == 0;
                partial += alpha != 0 && alpha != 0xFF;
            }
        const std::string what = std::to_string(c.ofsx) + (c.dither ? " dithered" : " plain");
        EXPECT_GT(erased, 1000) << what;
        if (c.dither)
            EXPECT_EQ(partial, 0) << what;
        else
            EXPECT_GT(partial, 20) << what;
        Release({ 190, 105 });
    }
}

TEST_F(StrokeTest, CutOffStrokesAreTakenBack)
{
    const char* cases[] = { "layer hidden", "layer locked", "tool changed", "brush gone" };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i]);
        Layer().prop.visible = true;
        Layer().prop.locked = false;
        tool.Clear();
        control.stroke.SetBrushInfo(control.GetBrushInfo());
        undo.Clear();
        Drag({ { 40, 40 }, { 80, 40 }, { 120, 40 }, { 160, 40 }, { 200, 40 } });
        ASSERT_GT(CountInk(), 0);
        if (i == 0)
            Layer().prop.visible = false;
        else if (i == 1)
            Layer().prop.locked = true;
        else if (i == 2) {
            // The bucket, whose release commits nothing of its own.
            tool.kind = TMangaToolMode::kFill;
            tool.SetSubMode(kBucketSub);
        } else
            control.stroke.SetBrushInfo(nullptr);
        EXPECT_TRUE(Release({ 200, 40 }).Empty());
        EXPECT_EQ(CountInk(), 0);
        EXPECT_FALSE(undo.CanUndo());
        EXPECT_FALSE(handler.StrokeStarted());
        EXPECT_TRUE(control.stroke.points.empty());
    }
}

TEST_F(StrokeTest, ResetTakesBackAStartedStroke)
{
    for (const bool clearKeys : { false, true }) {
        Drag({ { 40, 40 }, { 80, 40 }, { 120, 40 }, { 160, 40 } });
        ASSERT_GT(CountInk(), 0);
        handler.Reset(clearKeys);
        EXPECT_EQ(CountInk(), 0) << clearKeys;
        EXPECT_FALSE(undo.CanUndo()) << clearKeys;
        EXPECT_FALSE(handler.StrokeStarted()) << clearKeys;
    }
}

TEST_F(StrokeTest, HiddenLayerDrawsNothingAndEndsWithZero)
{
    Layer().prop.visible = false;
    Drag({ { 40, 40 }, { 80, 40 }, { 120, 40 } });
    EXPECT_FALSE(handler.StrokeStarted());
    EXPECT_TRUE(Release({ 120, 40 }).Empty());
    EXPECT_EQ(CountInk(), 0);
    EXPECT_TRUE(history.History().empty());
}

TEST_F(StrokeTest, HeldKeysDropTheSampleAndSayWhich)
{
    SetKeyDown(VK_SHIFT, true);
    SetKeyDown(VK_SPACE, true);
    Drag({ { 40, 40 }, { 80, 40 } });
    EXPECT_EQ(handler.KeyText(), "[Space][Shift] 键已被按下");
    EXPECT_TRUE(control.stroke.points.empty());
    EXPECT_FALSE(handler.StrokeStarted());
}

TEST_F(StrokeTest, StrokeKindFromToolButtonAndKeys)
{
    struct Case {
        const char* what;
        uint8_t brushMode;
        double altitude;
        bool z;
        bool quickMask;
        int stampMode;
        uint8_t kind;
    };
    const uint8_t type = control.GetBrushInfo()->type;
    const Case cases[] = {
        { "brush", 0, 0.0, false, false, 0, type },
        { "right button erases", 0, -1.0, false, false, 0, 1 },
        { "dot pen", 1, 0.0, false, false, 0, 10 },
        { "right button with the dot pen", 1, -1.0, false, false, 0, 11 },
        { "Z turns the brush into the eraser", 0, 0.0, true, false, 0, 1 },
        { "Z with the dot pen", 1, 0.0, true, false, 0, 11 },
        { "clone stamp", 2, 0.0, false, false, 0, 7 },
        { "pattern stamp", 2, 0.0, false, false, 1, 12 },
        { "eraser", 3, 0.0, false, false, 0, 1 },
        { "quick mask keeps the brush's type", 3, -1.0, false, true, 0, type },
    };
    for (const Case& c : cases) {
        tool.brushMode = c.brushMode;
        system.quickMask = c.quickMask;
        control.stampMode = c.stampMode;
        if (c.z)
            PressKey(handler, 'Z');
        TStrokePoint sample;
        sample.altitude = c.altitude;
        EXPECT_TRUE(handler.ChooseStrokeKind(sample)) << c.what;
        EXPECT_EQ(handler.LiveBrush().GetKind(), c.kind) << c.what;
        if (c.z)
            ReleaseKey(handler, 'Z');
    }
}

TEST_F(StrokeTest, QuickMaskStrokeIsLabelledByItsMode)
{
    system.quickMask = true;
    doc.SnapshotActiveSelection();
    Drag({ { 40, 40 }, { 80, 40 }, { 120, 40 }, { 160, 40 } });
    Release({ 160, 40 });
    system.quickMaskMode = 1;
    Drag({ { 40, 80 }, { 80, 80 }, { 120, 80 }, { 160, 80 } });
    Release({ 160, 80 });
    ASSERT_EQ(undo.GetCount(), 2);
    EXPECT_EQ(undo.PeekUndo()->caption, "SelectErase");
    NoDisplay display;
    ExecuteUndoRedo(0, doc, undo, display);
    EXPECT_EQ(undo.PeekUndo()->caption, "SelectPen");
    EXPECT_EQ(CountInk(), 0); // the layer is not touched
}

TEST_F(StrokeTest, ZInQuickMaskClearsTheSelection)
{
    system.quickMask = true;
    doc.SnapshotActiveSelection();
    const std::vector<DPoint> line { { 40, 40 }, { 80, 40 }, { 120, 40 }, { 160, 40 } };
    Drag(line);
    Release(line.back());
    CMangaSelect& selection = *doc.GetActiveSelection();
    ASSERT_EQ(selection.mask.GetPixel(80, 40), 255);
    PressKey(handler, 'Z');
    Drag(line);
    Release(line.back());
    EXPECT_EQ(selection.mask.GetPixel(80, 40), 0);
    EXPECT_EQ(undo.PeekUndo()->caption, "SelectPen"); // the label follows the setting, not the key
}

TEST_F(StrokeTest, TabletStrokeRunsOutInATailUnlessItIsATap)
{
    CTablet tablet;
    tablet.open = true;
    tablet.inProximity = true;
    tablet.pressure = 0.6;
    handler.Attach(&view, &tool, &undo, &control, &tablet, &history);
    control.brushBuffer = 5;
    Drag({ { 40, 40 }, { 60, 40 }, { 80, 41 }, { 100, 43 }, { 120, 46 }, { 140, 50 } });
    const size_t drawn = control.stroke.points.size();
    ASSERT_GE(drawn, 5u);
    handler.EndStroke([&] {
        TStrokePoint r;
        const DPoint s = Screen(140, 50);
        r.x = s.x;
        r.y = s.y;
        return r;
    }());
    ASSERT_EQ(history.History().size(), 1u);
    const TStroke& stored = history.History()[0];
    ASSERT_EQ(stored.size(), drawn + 8);
    EXPECT_EQ(stored.back().pressure, 0.0);

    // A tap: released on its first point.
    handler.buttonHeld = true;
    Drag({ { 200, 200 }, { 200, 200 }, { 200, 200 }, { 200, 200 }, { 200, 200 } });
    const size_t tap = control.stroke.points.size();
    TStrokePoint r;
    r.x = control.stroke.points.front().x; // window = document here
    r.y = control.stroke.points.front().y;
    const DPoint s = Screen(r.x, r.y);
    r.x = s.x;
    r.y = s.y;
    handler.EndStroke(r);
    ASSERT_EQ(history.History().size(), 2u);
    EXPECT_EQ(history.History()[1].size(), tap);
}

TEST_F(StrokeTest, CorrectionSmoothsOnlyPenStrokesWithoutGuides)
{
    const std::vector<DPoint> zigzag { { 40, 40 }, { 60, 60 }, { 80, 40 }, { 100, 60 }, { 120, 40 }, { 140, 60 } };
    struct Case {
        const char* what;
        bool air;
        uint8_t snap;
        bool smoothed;
    };
    const Case cases[] = {
        { "pen, level 2", false, 0, true },
        { "airbrush", true, 0, false },
        { "pen with a snap mode", false, 4, false },
    };
    control.brushCorrection = 2;
    for (const Case& c : cases) {
        if (c.air)
            control.GetBrushInfo()->SetAir();
        else
            control.GetBrushInfo()->SetPen();
        control.GetBrushInfo()->size = 6;
        handler.Guide().snapMode = c.snap;
        handler.Guide().centerX = -1000;
        handler.Guide().centerY = 50;
        Drag(zigzag);
        const TStrokePoint second = control.stroke.points.at(1);
        Release(zigzag.back());
        const TStroke& stored = history.History().back();
        ASSERT_GT(stored.size(), 1u) << c.what;
        EXPECT_EQ(stored[1].y != second.y, c.smoothed) << c.what;
    }
}

// Smoothing a corrected stroke shows the wait cursor once the stroke took
// over a second or spans over 1024 pixels across and down together; a
// short quick one shows none.
TEST_F(StrokeTest, SmoothingALongOrWideStrokeShowsTheWaitCursor)
{
    struct CountingCursor : CursorBackend {
        void PushWaitCursor() override { ++shown; }
        void PopCursor() override { }
        int shown = 0;
    } cursor;
    doc.NewCanvas(1400, 200, TLayerKind::Bits32);
    doc.SnapshotActiveLayer();
    view.SetViewSize(1400, 200);
    view.CenterOn(700, 100);
    static uint32_t now = 0;
    SetTickSource([] { return now; });
    SetCursorBackend(&cursor);
    control.brushCorrection = 2;
    control.GetBrushInfo()->SetPen();
    const std::vector<DPoint> zigzag { { 40, 60 }, { 60, 80 }, { 80, 60 }, { 100, 80 } };
    std::vector<DPoint> wide;
    for (int32_t x = 20; x <= 1380; x += 100)
        wide.push_back({ double(x), x % 200 == 20 ? 60.0 : 80.0 });
    struct Case {
        const char* what;
        std::vector<DPoint> points;
        uint32_t held;
        bool wait;
    };
    const Case cases[] = {
        { "short and quick", zigzag, 1000, false },
        { "short, held over a second", zigzag, 1001, true },
        { "wide and low", wide, 10, true },
    };
    for (const Case& c : cases) {
        now = 50000;
        Drag(c.points);
        now += c.held;
        cursor.shown = 0;
        Release(c.points.back());
        EXPECT_EQ(cursor.shown > 0, c.wait) << c.what;
    }
    SetCursorBackend(nullptr);
    SetTickSource(nullptr);
}

// Each correction level smooths the stored pen stroke its own amount.
TEST_F(StrokeTest, EachCorrectionLevelStoresItsOwnStroke)
{
    const std::vector<DPoint> zigzag { { 40, 40 }, { 60, 70 }, { 80, 40 }, { 100, 70 }, { 120, 40 }, { 140, 70 } };
    std::vector<TStroke> stored;
    for (const int level : { 1, 2, 3 }) {
        control.brushCorrection = level;
        control.GetBrushInfo()->SetPen();
        control.GetBrushInfo()->size = 6;
        Drag(zigzag);
        Release(zigzag.back());
        stored.push_back(history.History().back());
    }
    const auto same = [](const TStroke& a, const TStroke& b) {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].x != b[i].x || a[i].y != b[i].y)
                return false;
        return true;
    };
    EXPECT_FALSE(same(stored[0], stored[1]));
    EXPECT_FALSE(same(stored[1], stored[2]));
    EXPECT_FALSE(same(stored[0], stored[2]));
}

// The smoothing buffer averages the samples of a free stroke; a stroke
// under any guide, the curve ruler too, keeps to the guide, so the buffer
// leaves its points and its ink as they are without it.
TEST_F(StrokeTest, TheSmoothingBufferActsOnlyOnStrokesWithoutAGuide)
{
    // The ruler's pause after an edit is long past.
    static uint32_t now = 0;
    now = 60000;
    SetTickSource([] { return now += 7; });
    struct Case {
        const char* name;
        int8_t mode;
    };
    const Case cases[] = { { "none", kSnapNone }, { "parallel", kSnapParallel }, { "axes", kSnapXY }, { "3D", kSnap3D },
        { "radial", kSnapRadial }, { "circles", kSnapCircles }, { "curve", kSnapCurve } };
    const std::vector<DPoint> zigzag { { 40, 62 }, { 70, 84 }, { 100, 61 }, { 130, 86 }, { 160, 63 }, { 190, 88 },
        { 220, 66 } };
    struct Drawn {
        int32_t window = -1;
        std::vector<DPoint> points;
        std::vector<uint32_t> pixels;
    };
    // The page shares the program's guide, which the view draws and the
    // handler follows.
    CMangaAlign shared;
    doc.align = &shared;
    const auto draw = [&](int8_t mode, int32_t buffer) {
        CMangaAlign& guide = handler.Guide();
        guide.snapMode = mode;
        guide.centerX = 30;
        guide.centerY = 200;
        guide.curvePoints = { { 12, 78 }, { 118, 70 }, { 236, 81 } };
        // The ruler as the view draws it, which a press must come near.
        CImage32 screen;
        screen.Resize(256, 256);
        view.DrawCurveRuler(screen, NRECT(0, 0, 256, 256), false);
        control.brushBuffer = buffer;
        Drag(zigzag);
        Drawn out;
        out.window = control.stroke.window;
        for (const TStrokePoint& p : control.stroke.points)
            out.points.push_back({ p.x, p.y });
        Release(zigzag.back());
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                out.pixels.push_back(Layer().pixels32.GetPixel(x, y));
        NoDisplay display;
        ExecuteUndoRedo(0, doc, undo, display);
        return out;
    };
    for (const Case& c : cases) {
        const Drawn plain = draw(c.mode, 0);
        const Drawn buffered = draw(c.mode, 4);
        ASSERT_GT(plain.points.size(), 4u) << c.name << ": the stroke was drawn";
        ASSERT_NE(std::count(plain.pixels.begin(), plain.pixels.end(), 0u), 256 * 256) << c.name;
        const bool smoothed = c.mode == kSnapNone;
        EXPECT_EQ(buffered.window, smoothed ? 4 : 0) << c.name;
        EXPECT_EQ(buffered.points != plain.points, smoothed) << c.name;
        EXPECT_EQ(buffered.pixels != plain.pixels, smoothed) << c.name;
    }
    doc.align = nullptr;
    SetTickSource(nullptr);
}

TEST_F(StrokeTest, ShortGuidedStrokeIsConstrainedAtTheRelease)
{
    handler.Guide().snapMode = 2;
    Drag({ { 100, 100 }, { 106, 102 }, { 110, 104 } });
    // Too short to choose the guide's direction: drawn as it came.
    ASSERT_EQ(control.stroke.points.size(), 3u);
    EXPECT_NE(control.stroke.points[2].y, control.stroke.points[0].y);
    const TChange change = Release({ 110, 104 });
    EXPECT_EQ(change.pixels, TLayerRange::Of(0));
    EXPECT_TRUE(change.history);
    const TStroke& stored = history.History().back();
    for (const TStrokePoint& p : stored)
        EXPECT_DOUBLE_EQ(p.y, stored.front().y);
}

TEST_F(StrokeTest, ScriptDebugTextIsWrittenIntoTheSettingsFolder)
{
    test::ScratchFolder folder;
    handler.SetSettingsFolder(folder.Path().substr(0, folder.Path().size() - 1)); // no trailing separator
    handler.LiveBrush().debugText.AppendText("dab 1\n");
    Drag({ { 40, 40 }, { 80, 40 }, { 120, 40 } });
    Release({ 120, 40 });
    EXPECT_EQ(test::ScratchFolder::Slurp(folder / "bs_debug.txt"), "dab 1\n");
}

TEST_F(StrokeTest, SlowMovesAreAveragedWithThePreviousPositions)
{
    struct Case {
        double zoom;
        double x; // the second move, after one from 100 to 110
        double expected;
    };
    const Case cases[] = {
        { 1.0, 112, (112 + 110 + 100) / 3.0 }, // 2 pixels: the mean of three
        { 1.0, 114, 114 }, // 4 pixels: as it came
        { 2.0, 112, 112 }, // zoomed in: as it came
    };
    for (const Case& c : cases) {
        view.Info().SetZoom(c.zoom);
        handler.MouseDown(0, 100, 100);
        handler.MouseMove(0, 110, 100);
        if (control.stroke.points.size() < 2) { // the move came within the stroke's interval
            TStrokePoint extra = control.stroke.points.back();
            extra.x += 5;
            control.stroke.points.push_back(extra);
        }
        handler.MouseMove(0, int32_t(c.x), 100);
        EXPECT_DOUBLE_EQ(handler.PreviousSample(0).x, c.expected) << c.zoom << " " << c.x;
        handler.AbandonStroke();
        handler.buttonHeld = false;
    }
}

TEST_F(StrokeTest, OnlyADrawnAreaOf256PixelsSetsLargeDab)
{
    control.GetBrushInfo()->size = 4;
    Drag({ { 10, 100 }, { 40, 100 }, { 70, 100 }, { 100, 100 }, { 130, 100 } });
    EXPECT_FALSE(handler.LargeDab());
    Release({ 130, 100 });
    control.GetBrushInfo()->size = 300; // one dab covers the whole 256-pixel layer
    Drag({ { 100, 100 }, { 110, 100 }, { 120, 100 }, { 130, 100 } });
    EXPECT_TRUE(handler.LargeDab());
    Release({ 130, 100 });
    EXPECT_FALSE(handler.LargeDab()); // the release clears it
}

TEST(StrokeRefreshRect, ClassicLowZoomWidensToTheGridThenMovesByTheOffset)
{
    const NRECT grown = StrokeRefreshRect(NRECT(130, 130, 10, 10), true, 7, -3);
    EXPECT_EQ(grown, NRECT(7, -3, 256, 256));
    EXPECT_EQ(StrokeRefreshRect(NRECT(130, 130, 10, 10), false, 7, -3), NRECT(137, 127, 10, 10));
}

// Where the level shows 1:1 (50 %: two document pixels a level pixel), the
// refresh widens only to whole level pixels, after the offset.
TEST(StrokeRefreshRect, ExactLevelsWidenToTheirOwnPixelsOnly)
{
    EXPECT_EQ(StrokeRefreshRect(NRECT(130, 131, 10, 9), true, 7, -3, 2), NRECT(136, 128, 12, 10));
    EXPECT_EQ(StrokeRefreshRect(NRECT(-5, 6, 3, 3), true, 0, 0, 4), NRECT(-8, 4, 8, 8));
    EXPECT_EQ(StrokeRefreshRect(NRECT(130, 131, 10, 9), true, 7, -3, 1), NRECT(137, 128, 10, 9));
    // A wide short rectangle keeps its own height.
    EXPECT_EQ(StrokeRefreshRect(NRECT(130, 131, 30, 9), true, 7, -3, 4), NRECT(136, 128, 32, 12));
}

// A script host whose every main puts a 3 x 3 dab of 0xff204060 at the
// dab's point, until the stroke's calls reach runOutAt: that call runs out
// of the stroke's budget, as the sandbox reports it. `calls` counts the
// calls that ran.
class DabScripts final : public IBrushScriptHost {
public:
    void Open(CMangaBrush& brush, const CBrushStroke&) override
    {
        ++opens;
        brush.scriptLoaded = 1;
    }
    void Close(CMangaBrush& brush) override { brush.scriptLoaded = 0; }
    bool CallMain(CMangaBrush& brush, double x, double y, double) override
    {
        // A state that ran out refuses at once, running nothing.
        if (brush.scriptRanOut)
            return false;
        ++calls;
        if (runOutAt > 0 && ++strokeCalls >= runOutAt) {
            brush.scriptRanOut = true;
            return false;
        }
        brush.FillRect(int32_t(x) - 1, int32_t(y) - 1, 3, 3, 0xff204060u, 255);
        return true;
    }
    bool CallParam(CMangaBrush&, int, std::string&, int32_t&, int32_t&, int32_t&) override { return false; }
    bool CallUseBase(CMangaBrush&, bool&) override { return false; }

    int opens = 0;
    int calls = 0;
    int strokeCalls = 0;
    int runOutAt = 0;
};

struct DabScriptsHolder {
    DabScripts scripts;
};

class ScriptStopTest : protected DabScriptsHolder, public StrokeTest {
protected:
    ScriptStopTest()
        : StrokeTest(scripts)
    {
    }
    void SetUp() override
    {
        StrokeTest::SetUp();
        SetMessageBoxBackend(&boxes);
        CBrushInfo& b = *control.GetBrushInfo();
        b.SetProgramType();
        b.name = "loop";
        b.file = "loop.bs";
    }
    void TearDown() override
    {
        SetMessageBoxBackend(nullptr);
        StrokeTest::TearDown();
    }
    // A stroke from (40, 40) to (200, 40) and its release.
    void Stroke()
    {
        Drag({ { 40, 40 }, { 60, 40 }, { 80, 40 }, { 100, 40 }, { 120, 40 }, { 140, 40 }, { 160, 40 }, { 180, 40 },
            { 200, 40 } });
        Release({ 200, 40 });
    }
    test::AnsweringBoxes boxes { kResultOk };
};

TEST_F(ScriptStopTest, AWellBehavedScriptDrawsTheWholeStrokeWithoutAWord)
{
    Stroke();
    EXPECT_EQ(Layer().pixels32.GetPixel(41, 40), 0xff204060u);
    EXPECT_EQ(Layer().pixels32.GetPixel(199, 40), 0xff204060u);
    EXPECT_EQ(undo.GetCount(), 1);
    EXPECT_EQ(scripts.opens, 1);
    EXPECT_TRUE(boxes.asked.empty());
}

// The script runs out at its fourth dab: the stroke ends there (no more
// dabs, not even the last segments the release draws), its release keeps
// what it drew and says so once, and
// the brush refuses strokes until it is chosen again or changed.
TEST_F(ScriptStopTest, AScriptThatRunsOutEndsItsStrokeAndStopsItsBrush)
{
    struct Case {
        const char* name;
        void (*lift)(CMangaControl&);
    };
    const Case cases[] = {
        { "chosen again", [](CMangaControl& c) { c.SetBrushInfo(c.GetBrushInfo()); } },
        { "parameter changed", [](CMangaControl& c) { c.GetBrushInfo()->property.values[2] += 5; } },
        { "size changed", [](CMangaControl& c) { c.GetBrushInfo()->size = 7; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scripts.runOutAt = 4;
        scripts.strokeCalls = scripts.opens = scripts.calls = 0;
        boxes.asked.clear();
        const int records = undo.GetCount();
        Stroke();
        EXPECT_EQ(scripts.opens, 1);
        EXPECT_EQ(scripts.calls, 4);
        EXPECT_EQ(undo.GetCount(), records + 1) << "what it drew is kept";
        EXPECT_FALSE(handler.StrokeStarted());
        EXPECT_EQ(boxes.asked, std::vector<std::string> { CMangaEvent::ScriptStoppedText("loop") });
        EXPECT_EQ(Layer().pixels32.GetPixel(199, 40), 0u);

        // Refused: no script runs, nothing is drawn or recorded, no word.
        Stroke();
        EXPECT_EQ(scripts.opens, 1);
        EXPECT_EQ(scripts.calls, 4);
        EXPECT_EQ(undo.GetCount(), records + 1);
        EXPECT_EQ(boxes.asked.size(), 1u);

        c.lift(control);
        scripts.runOutAt = 0;
        Stroke();
        EXPECT_EQ(Layer().pixels32.GetPixel(199, 40), 0xff204060u);
        EXPECT_EQ(undo.GetCount(), records + 2);
        EXPECT_EQ(boxes.asked.size(), 1u);
        Layer().pixels32.FreeTiles();
    }
}

} // namespace
} // namespace kiln
