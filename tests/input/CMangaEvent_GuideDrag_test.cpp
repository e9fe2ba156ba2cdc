#include "PressFixture.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaVector.h"
#include "image/CImage32.h"
#include "platform/Clock.h"
#include "scene3d/SceneTestKit.h"
#include "support/PointEquality.h"

#include <numbers>

namespace kiln {
namespace {

constexpr double kPi = std::numbers::pi;

// Snap guides on the 1:1 page of the press fixture.
class GuideDragTest : public PressTest {
protected:
    CMangaAlign& Guide() { return handler.Guide(); }
    void MoveTo(double x, double y)
    {
        const DPoint s = Screen(x, y);
        handler.MouseMove(0, int32_t(s.x), int32_t(s.y));
    }
    void Release(double x, double y)
    {
        const DPoint s = Screen(x, y);
        handler.MouseUp(0, int32_t(s.x), int32_t(s.y));
    }
    // A curve ruler of four points with a saved copy.
    void FourPointRuler()
    {
        Guide().SetSnapMode(kSnapCurve);
        Guide().curvePoints = { { 100, 100 }, { 140, 100 }, { 140, 120 }, { 100, 120 } };
        Guide().basePoints = Guide().curvePoints;
    }
};

TEST_F(GuideDragTest, PlacingAParallelGuideTakesTheDirectionWithinAHalfTurn)
{
    struct Case {
        const char* name;
        double x, y, angle;
    } cases[] = {
        { "straight down", 100, 150, kPi / 2 },
        { "straight up", 100, 50, kPi / 2 },
        { "left", 50, 100, 0 },
        { "right and up", 150, 50, -kPi / 4 },
        { "left and up", 60, 60, kPi / 4 },
    };
    for (const Case& c : cases) {
        Guide().RestartParallel(100, 100);
        MoveTo(c.x, c.y);
        EXPECT_NEAR(Guide().parallelAngle, c.angle, 1e-12) << c.name;
        EXPECT_TRUE(Guide().placing) << c.name;
    }
    // Another key than Ctrl leaves the guide alone.
    Guide().parallelAngle = 0.25;
    Hold({ VK_SHIFT });
    MoveTo(100, 150);
    EXPECT_EQ(Guide().parallelAngle, 0.25);
}

TEST_F(GuideDragTest, PlacingTheRadialOrCircleGuideMovesItsCentreToThePointer)
{
    for (const int8_t mode : { kSnapRadial, kSnapCircles }) {
        Guide().SetSnapMode(mode);
        Guide().placing = true;
        MoveTo(77.5, 143.25);
        EXPECT_EQ(Guide().centerX, 77) << int(mode);
        EXPECT_EQ(Guide().centerY, 143) << int(mode);
    }
}

// While a guide is placed every move shows a new frame with it; the
// parallel guide's direction also shows as a band from its mark.
TEST_F(GuideDragTest, PlacingAGuideShowsANewFrameAtEachMove)
{
    BandWindow window;
    handler.window = &window;
    for (const int8_t mode : { kSnapParallel, kSnapRadial, kSnapCircles }) {
        if (mode == kSnapParallel) {
            Guide().RestartParallel(100, 110);
        } else {
            Guide().SetSnapMode(mode);
            Guide().placing = true;
        }
        window.blits = 0;
        window.log.clear();
        MoveTo(77, 143);
        EXPECT_GT(window.blits, 0) << int(mode);
        EXPECT_EQ(window.log,
            mode == kSnapParallel ? std::vector<std::string> { "line 100,110 77,143" } : std::vector<std::string> {})
            << int(mode);
    }
}

TEST_F(GuideDragTest, ACurveOfUnderThreePointsEndedByADoubleClickBringsTheOldOneBack)
{
    FourPointRuler();
    Guide().RestartPointGuide();
    Guide().basePoints = { { 10, 20 }, { 30, 40 }, { 50, 20 } };
    Guide().curvePoints = { { 1, 2 }, { 3, 4 } };
    handler.DoubleClick();
    EXPECT_FALSE(Guide().placing);
    EXPECT_EQ(Guide().curvePoints, Guide().basePoints);

    Guide().placing = true;
    Guide().curvePoints = { { 1, 2 }, { 3, 4 }, { 5, 2 } };
    handler.DoubleClick();
    EXPECT_FALSE(Guide().placing);
    EXPECT_EQ(Guide().basePoints, (PointList { { 1, 2 }, { 3, 4 }, { 5, 2 } }));
}

TEST_F(GuideDragTest, EscWhilePlacingRestoresAndReleasingCtrlEmptiesACurveBeingBuilt)
{
    FourPointRuler();
    Guide().placing = true;
    Guide().curvePoints.push_back({ 7, 7 });
    SetKeyDown(VK_ESCAPE, true);
    EXPECT_TRUE(handler.KeyDown(VK_ESCAPE).toolOptions) << "the snap panel shows the guide";
    SetKeyDown(VK_ESCAPE, false);
    EXPECT_FALSE(Guide().placing);
    EXPECT_EQ(Guide().curvePoints, Guide().basePoints);
    EXPECT_FALSE(Guide().pickLock) << "no placing locked the ruler yet";
    handler.KeyUp(VK_ESCAPE);

    // Ctrl let go before the curve built with it was released.
    Guide().placing = true;
    SetKeyDown(VK_CONTROL, true);
    handler.KeyDown(VK_CONTROL);
    Guide().ellipseDrag = true;
    SetKeyDown(VK_CONTROL, false);
    handler.KeyUp(VK_CONTROL);
    EXPECT_TRUE(Guide().curvePoints.empty());
    EXPECT_FALSE(Guide().ellipseDrag);
}

TEST_F(GuideDragTest, RotateAndScaleTurnsAboutTheCentreAndScalesByTheDistance)
{
    // Centre of the four points: (120, 110).
    struct Case {
        const char* name;
        bool fixedLength;
        DPoint press, to;
        double turn, scale;
    } cases[] = {
        { "turn and double", false, { 140, 110 }, { 120, 150 }, kPi / 2, 2.0 },
        { "fixed length only turns", true, { 140, 110 }, { 120, 150 }, kPi / 2, 1.0 },
        { "a press on the centre turns without scaling", false, { 120, 110 }, { 120, 150 }, kPi / 2, 1.0 },
    };
    for (const Case& c : cases) {
        FourPointRuler();
        Guide().fixedLength = c.fixedLength;
        Press(c.press.x, c.press.y);
        Guide().rotateDrag = true;
        MoveTo(c.to.x, c.to.y);
        const CVector2<double> p = Guide().curvePoints[0]; // saved (100, 100): (-20, -10) from the centre
        const double cs = std::cos(c.turn), sn = std::sin(c.turn);
        EXPECT_NEAR(p.x, 120 + c.scale * (-20 * cs + 10 * sn), 1e-9) << c.name;
        EXPECT_NEAR(p.y, 110 + c.scale * (-20 * sn - 10 * cs), 1e-9) << c.name;
        Release(c.to.x, c.to.y);
        EXPECT_EQ(Guide().basePoints, Guide().curvePoints) << c.name << ": kept at the release";
    }
}

TEST_F(GuideDragTest, APointMovedAloneIsNotSavedAndALaterTurnPutsItBack)
{
    FourPointRuler();
    Press(140, 100);
    Guide().pointDrag = true;
    Guide().pointDragIndex = 1;
    MoveTo(150, 93);
    EXPECT_EQ(Guide().curvePoints[1], (CVector2<double> { 150, 93 }));
    Release(150, 93);
    EXPECT_EQ(Guide().basePoints[1], (CVector2<double> { 140, 100 }));

    Press(160, 110);
    Guide().rotateDrag = true;
    Guide().fixedLength = true;
    MoveTo(160, 110);
    EXPECT_NEAR(Guide().curvePoints[1].x, 140, 1e-9);
    EXPECT_NEAR(Guide().curvePoints[1].y, 100, 1e-9);
}

// With Ctrl held the curve ruler's points are in reach within 8 window
// pixels: the cursor shows the nearest, the press takes it and the drag
// moves that point alone by the pointer's move.
TEST_F(GuideDragTest, CtrlOverACurvePointShowsItAndDragsThatPointAlone)
{
    struct Case {
        const char* name;
        double x, y;
        int32_t index;
    };
    const Case cases[] = {
        { "beside the first point", 98, 104, 0 },
        { "between two points, nearer the lower", 141, 114, 2 },
        { "below the last point", 103, 126, 3 },
        { "out of reach of all", 150, 110, -1 },
    };
    for (const Case& c : cases) {
        // A longer ruler before leaves its last point in the storage past
        // the end of the shorter one: it is no point of the ruler.
        Guide().curvePoints = { { 100, 100 }, { 140, 100 }, { 140, 120 }, { 100, 120 }, { 150, 110 } };
        FourPointRuler();
        const std::vector<CVector2<double>> before = Guide().curvePoints;
        Hold({ VK_CONTROL });
        MoveTo(c.x, c.y);
        EXPECT_EQ(handler.GetCursorId() == kCursorPathVertex, c.index >= 0) << c.name;
        Press(c.x, c.y);
        EXPECT_EQ(Guide().pointDrag, c.index >= 0) << c.name;
        EXPECT_EQ(Guide().pointDragIndex, c.index) << c.name;
        MoveTo(c.x + 7, c.y - 4);
        for (int32_t i = 0; i < 4; ++i) {
            const CVector2<double> moved { before[size_t(i)].x + 7, before[size_t(i)].y - 4 };
            EXPECT_EQ(Guide().curvePoints[size_t(i)], i == c.index ? moved : before[size_t(i)]) << c.name << " " << i;
        }
        Release(c.x + 7, c.y - 4);
        LetGo();
        EXPECT_FALSE(Guide().pointDrag) << c.name;
    }
}

// A curve clicked point by point and ended with a double-click is there to
// be reshaped, so Ctrl reaches its points at once; an ellipse dragged out
// with Ctrl keeps them out of reach, or the Ctrl still held from drawing it
// would grab a point at the next press.
TEST_F(GuideDragTest, ACurveEndedByADoubleClickHasItsPointsInReachOfCtrlAnEllipseNot)
{
    struct Case {
        const char* name;
        bool ellipse;
        size_t points;
        int32_t index; // the point Ctrl beside the second one picks
    };
    const Case cases[] = {
        { "a curve ended by a double-click", false, 3, 1 },
        { "an ellipse drawn with Ctrl", true, 33, -1 },
    };
    for (const Case& c : cases) {
        Guide().SetSnapMode(kSnapCurve);
        Guide().RestartPointGuide();
        if (c.ellipse) {
            Hold({ VK_CONTROL });
            Press(60, 50);
            MoveTo(130, 90);
            Release(130, 90);
        } else {
            for (const DPoint p : { DPoint { 60, 70 }, DPoint { 110, 50 }, DPoint { 170, 95 } }) {
                MoveTo(p.x, p.y);
                Press(p.x, p.y);
                Release(p.x, p.y);
            }
            // The window's double-click comes with the second press at
            // the last point, which already took it.
            handler.DoubleClick();
            Release(170, 95);
            Hold({ VK_CONTROL });
        }
        ASSERT_FALSE(Guide().placing) << c.name;
        ASSERT_EQ(Guide().curvePoints.size(), c.points) << c.name;
        const CVector2<double> second = Guide().curvePoints[1];
        MoveTo(second.x + 3, second.y - 2);
        EXPECT_EQ(handler.GetCursorId() == kCursorPathVertex, c.index >= 0) << c.name;
        Press(second.x + 3, second.y - 2);
        EXPECT_EQ(Guide().pointDrag, c.index >= 0) << c.name;
        EXPECT_EQ(Guide().pointDragIndex, c.index) << c.name;
        Release(second.x + 3, second.y - 2);
        LetGo();
    }
}

// Two boxes side by side in a 320 x 240 scene at (20, 30), the right one
// current, seen level from the front.
class ScenePickTest : public GuideDragTest {
protected:
    void SetUp() override
    {
        GuideDragTest::SetUp();
        CMangaLayer* layer = doc.InsertLayer(1, TLayerKind::Vector);
        scene = layer->vectors.InsertNew(0);
        scene->InitScene3D("scene");
        scene->rect = NRECT(20, 30, 320, 240);
        CObject3D& left = test::AddBox(*scene->objects3D, 64, 96, 64);
        left.px = -80;
        CObject3D& right = test::AddBox(*scene->objects3D, 64, 96, 64);
        right.px = 80;
        CScene3D& camera = scene->scene;
        camera.rx = camera.ry = camera.angle = 0.0;
        camera.distance = 512;
        camera.target = { 0, 48, -32 };
        camera.UpdateEye();
        camera.SetViewport(NRECT(0, 0, 320, 240));
        leftFace = FaceCentre(left);
        rightFace = FaceCentre(right);
        Guide().SetSnapMode(kSnap3D);
        Guide().placing = true;
        // The stamp asks for its previews on every move that goes on.
        tool.kind = TMangaToolMode::kBrush;
        tool.brushMode = kStampSub;
        handler.window = &window;
    }
    // The document point over the middle of a box's front face.
    CVector2<double> FaceCentre(const CObject3D& box) const
    {
        const CVector2<double> s = test::ScreenOf(scene->scene, box, { 0, 48, 0 });
        return { s.x + 20, s.y + 30 };
    }
    TChange HoverAt(const CVector2<double>& p)
    {
        const DPoint s = Screen(p.x, p.y);
        return handler.MouseMove(0, int32_t(std::lround(s.x)), int32_t(std::lround(s.y)));
    }
    CObjects3DList& List() { return *scene->objects3D; }

    CMangaVector* scene = nullptr;
    CVector2<double> leftFace;
    CVector2<double> rightFace;
    BandWindow window;
};

TEST_F(ScenePickTest, HoveringAnotherBoxMakesItCurrentAndEndsTheMove)
{
    ASSERT_LT(leftFace.x, rightFace.x - 20);
    ASSERT_EQ(List().GetCurrentIndex(), 1);
    // On both displays the frame shown after the pick is the whole picture
    // as a full redraw shows it: with the active layer emphasised, the ink
    // of the layer below not faded as during a view drag.
    CMangaLayer& ink = *doc.GetLayer(0);
    for (int32_t y = 40; y < 200; ++y)
        for (int32_t x = 30; x < 90; ++x)
            ink.pixels32.SetPixel(x, y, 0xFFC02010u);
    ink.UpdateAllCaches();
    doc.SetActiveLayer(1);
    const bool newView = system.NewView;
    system.ActiveEmphasis = true;
    for (const bool direct : { false, true }) {
        system.NewView = direct;
        List().SelectOnly(1);
        view.Redraw(&window, true, false, true);
        window.blits = 0;

        EXPECT_TRUE(HoverAt(leftFace).Empty()) << direct;
        EXPECT_EQ(List().GetCurrentIndex(), 0) << direct;
        EXPECT_TRUE(List().IsSelected(0)) << direct;
        EXPECT_FALSE(List().IsSelected(1)) << direct;
        EXPECT_GT(window.blits, 0) << direct;
        const CImage32 shown = view.PresentedImage();
        view.Redraw(&window, true, false, true);
        const CImage32& full = view.PresentedImage();
        ASSERT_EQ(shown.width, full.width);
        ASSERT_EQ(shown.height, full.height);
        int differing = 0, inkPixels = 0;
        for (int32_t y = 0; y < full.height; ++y)
            for (int32_t x = 0; x < full.width; ++x) {
                differing += shown.GetPixel(x, y) != full.GetPixel(x, y);
                inkPixels += full.GetPixel(x, y) == 0xFFC02010u;
            }
        EXPECT_GT(inkPixels, 5000) << direct;
        EXPECT_EQ(differing, 0) << direct;
    }
    system.NewView = newView;
    system.ActiveEmphasis = false;

    // The current box picks nothing: the move goes on, presenting no more
    // than a move over empty ground does (the rulers' pointer marks).
    window.blits = 0;
    EXPECT_EQ(HoverAt({ 25, 35 }), ToolOptionsChange());
    const int groundBlits = window.blits;
    window.blits = 0;
    EXPECT_EQ(HoverAt(leftFace), ToolOptionsChange());
    EXPECT_EQ(List().GetCurrentIndex(), 0);
    EXPECT_EQ(window.blits, groundBlits);

    // Empty ground inside the scene's rectangle, a point outside it, and
    // the right box once placing is over change nothing.
    EXPECT_EQ(HoverAt({ 25, 35 }), ToolOptionsChange());
    EXPECT_EQ(HoverAt({ 10, rightFace.y }), ToolOptionsChange());
    Guide().placing = false;
    EXPECT_EQ(HoverAt(rightFace), ToolOptionsChange());
    EXPECT_EQ(List().GetCurrentIndex(), 0);
    Guide().placing = true;
    EXPECT_TRUE(HoverAt(rightFace).Empty());
    EXPECT_EQ(List().GetCurrentIndex(), 1);
}

TEST_F(ScenePickTest, TheSceneDrawnLastWinsWhereTwoOverlap)
{
    CMangaLayer* top = doc.InsertLayer(2, TLayerKind::Vector);
    CMangaVector* over = top->vectors.InsertNew(0);
    over->InitScene3D("over");
    over->rect = scene->rect;
    over->scene.CopyCamera(scene->scene);
    test::AddBox(*over->objects3D, 64, 96, 64).px = -80;
    test::AddBox(*over->objects3D, 64, 96, 64).px = 80;
    EXPECT_TRUE(HoverAt(leftFace).Empty());
    EXPECT_EQ(over->objects3D->GetCurrentIndex(), 0);
    EXPECT_EQ(List().GetCurrentIndex(), 1);
}

} // namespace
} // namespace kiln
