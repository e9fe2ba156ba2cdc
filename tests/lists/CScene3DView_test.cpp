// The scene viewport: picture layout, rotation sliders, picking, camera
// orbit, pan and zoom, the move tool, arrow-key steps and the step tables.
#include "lists/CScene3DView.h"

#include "platform/KeyState.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "support/ImageCompare.h"
#include "util/SmallMath.h"
#include "view/ViewFrameFixture.h"

#include <cmath>
#include <numbers>

namespace kiln {
namespace {

// Drives a scene viewport through its public calls and checks the pixels, angles, positions and
// drag results that follow. The fixture ties an object list to a scene and the scene to the view,
// then resizes the view, so a drawn picture exists before a test body runs. Mouse tests send a
// press, a move and a release in window coordinates, and the move returns the result. State
// changed directly on the scene, the list or the tool shows in the image only after a redraw. Alt
// is read from shared key state, which is cleared around each fixture test.
constexpr double kPi = std::numbers::pi;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// Has the same value as kRed but another role: it fills the shadow image before rendering, and a
// pixel that still holds it afterwards has no shadow.
constexpr uint32_t kShadowKey = 0xFFFF0000u;

// A 500 x 300 viewport over a scene of a stage (0), a box at the origin
// (1, current), a saved camera (2) and a billboard box off to the right
// (3). The picture is fitted to 400 x 300 and centred at x 50; the sliders
// lie at Y (290, 10, 180, 20), X (470, 30, 20, 180), Z (10, 270, 180, 20).
class CScene3DViewTest : public ::testing::Test {
protected:
    // The order of the Add calls fixes the indices 0 to 3 that the tests use. The resize comes
    // last because it draws, and several tests read windowImage without calling Redraw first.
    void SetUp() override
    {
        ClearKeyState();
        scene.SetObjects(&list);
        CObject3D& stage = *list.Add(nullptr);
        stage.planeSize.stage = true;
        stage.MakePlane(2000, 2000, 1, 1);
        list.Add(nullptr)->MakeBox(100, 80, 60);
        list.Add(nullptr)->MakeCamera(scene.Camera());
        CObject3D& billboard = *list.Add(nullptr);
        billboard.MakeBox(40, 50, 30);
        billboard.billboard = true;
        billboard.px = 300.0;
        list.SelectOnly(1);
        view.Resize(&window, 500, 300);
    }
    // A test that fails on an ASSERT while Alt is held returns early, so the key is released here
    // as well.
    void TearDown() override { ClearKeyState(); }
    CObject3D& Object(int32_t i) { return *list.Get(i); }
    // A left press at (x, y) and a move to (mx, my), released.
    TSceneDragResult Drag(int32_t x, int32_t y, int32_t mx, int32_t my, int button = 0)
    {
        // The result comes from the move, not the press, so a drag between two equal points still
        // reports what the press began.
        view.MouseDown(&window, x, y, button);
        const TSceneDragResult result = view.MouseMove(&window, mx, my);
        view.MouseUp();
        return result;
    }
    // The rectangle is in window coordinates and half-open, and the colour must match exactly, so
    // a blended red does not count as kRed.
    bool HasPixel(const NRECT& r, uint32_t colour) const
    {
        for (int32_t y = r.y; y < r.y + r.height; ++y)
            for (int32_t x = r.x; x < r.x + r.width; ++x)
                if (view.windowImage->GetPixel(x, y) == colour)
                    return true;
        return false;
    }

    // Declared in order of use: the view holds the scene's address and the scene the list's.
    // Members are destroyed in reverse, so neither pointer outlives its target within the fixture.
    CObjects3DList list;
    CScene3D scene;
    CScene3DView view { &scene };
    test::RecordingWindow window { 500, 300 };
};

TEST_F(CScene3DViewTest, FitsCentresAndPresentsThePicture)
{
    // The height limits the first fit, 300 * 4 / 3 = 400. The width limits the second, 400 * 3 / 4
    // = 300. Both results start at 0, 0; centring is left to RenderX and RenderY, here (500 - 400)
    // / 2 = 50.
    EXPECT_EQ(view.FitRect(500, 300), NRECT(0, 0, 400, 300));
    EXPECT_EQ(view.FitRect(400, 600), NRECT(0, 0, 400, 300));
    EXPECT_EQ(view.renderImage->width, 400);
    EXPECT_EQ(view.shadowImage->height, 300);
    EXPECT_EQ(view.RenderX(), 50);
    EXPECT_EQ(view.RenderY(), 0);
    const CImage32& shown = *view.windowImage;
    // The checkerboard of 4-pixel squares left of the picture.
    EXPECT_EQ(shown.GetPixel(0, 0), 0xFFD0D0D0u);
    EXPECT_EQ(shown.GetPixel(4, 0), 0xFFE8E8E8u);
    EXPECT_EQ(shown.GetPixel(3, 7), 0xFFE8E8E8u);
    EXPECT_EQ(shown.GetPixel(4, 4), 0xFFD0D0D0u);
    // The picture's outline, black at half opacity over the paper.
    const uint32_t edge = shown.GetPixel(50, 150);
    // Half black over white lies near 0x80; the wide bounds leave room for how the blend and the
    // line's edge are rounded.
    EXPECT_GT(edge & 0xFF, 0x60u);
    EXPECT_LT(edge & 0xFF, 0xA0u);
    // The whole window image reached the window at 0, 0.
    ASSERT_FALSE(window.blocks.empty());
    const auto& block = window.blocks.back();
    EXPECT_EQ(block.dx, 0);
    EXPECT_EQ(block.dy, 0);
    EXPECT_EQ(block.w, 500);
    EXPECT_EQ(block.h, 300);
    EXPECT_TRUE(test::SamePixels(window.screen, shown));

    // Taller than the proportions: centred vertically.
    view.viewRect = NRECT(7, 9, 300, 100);
    // The proportions are 3 to 1, so a width of 500 gives 166.67, cut to 166. The rectangle's own
    // position, 7 and 9, has no effect on the result.
    EXPECT_EQ(view.FitRect(500, 300), NRECT(0, 0, 500, 166));
    test::RecordingWindow tall(300, 500);
    view.Resize(&tall, 300, 500);
    // 300 wide at 3 to 1 is 100 high, which leaves (500 - 100) / 2 = 200 above the picture.
    EXPECT_EQ(view.renderImage->height, 100);
    EXPECT_EQ(view.RenderY(), 200);
}

TEST_F(CScene3DViewTest, ShadowsDarkenFaintlyAndTheCanvasLiesUnderTheScene)
{
    // The same scene rendered apart: where its shadow image holds a shadow,
    // the window shows the picture moved toward it by 16 / 255; elsewhere
    // the picture itself.
    CImage32 picture(400, 300), shadow(400, 300);
    // The render draws over what the images already hold, so both need their ground colours first:
    // white paper, and the key for "no shadow".
    picture.Fill(kWhite);
    shadow.Fill(kShadowKey);
    scene.Render(&picture, &shadow, NRECT(0, 0, 400, 300));
    int32_t shaded = 0;
    // The outermost pixels are skipped because the window draws the picture's outline there, which
    // the separate render lacks.
    for (int32_t y = 1; y < shadow.height - 1; ++y)
        for (int32_t x = 1; x < shadow.width - 1; ++x) {
            const uint32_t s = shadow.GetPixel(x, y);
            const uint32_t p = picture.GetPixel(x, y);
            const uint32_t w = view.windowImage->GetPixel(x + 50, y);
            if (s == kShadowKey) {
                ASSERT_EQ(w, p) << x << ", " << y;
                continue;
            }
            ++shaded;
            for (int shift : { 0, 8, 16 }) {
                const int pc = (p >> shift) & 0xFF, sc = (s >> shift) & 0xFF, wc = (w >> shift) & 0xFF;
                // Checked for each colour channel, with one level spare for rounding: a picture
                // value of 255 under a shadow value of 0 may differ by at most 255 * 16 / 255 + 1
                // = 17.
                ASSERT_LE(std::abs(wc - pc), std::abs(sc - pc) * 16 / 255 + 1) << x << ", " << y;
            }
        }
    // Without this the loop would pass even if the render had cast no shadow at all.
    EXPECT_GT(shaded, 0);
    // Shadows do not stay behind: a frame after a move is the frame a new
    // viewport draws of the moved scene.
    list.Get(1)->px = 170.0;
    view.Redraw(&window);
    CScene3DView fresh(&scene);
    test::RecordingWindow other(500, 300);
    fresh.Resize(&other, 500, 300);
    EXPECT_TRUE(test::SamePixels(*view.windowImage, *fresh.windowImage));

    CImage32 canvas(400, 300);
    canvas.Fill(0xFF336699u);
    view.background = &canvas;
    view.Redraw(&window);
    int32_t under = 0;
    for (int32_t y = 0; y < 300; ++y)
        for (int32_t x = 50; x < 450; ++x)
            under += view.windowImage->GetPixel(x, y) == 0xFF336699u;
    // Counts only pixels that kept the canvas colour exactly, so object edges and shaded pixels do
    // not add to it. More than 60000 of the 120000 must remain.
    EXPECT_GT(under, 400 * 300 / 2);
    // A canvas smaller than the picture leaves paper, not the last frame,
    // around it.
    CImage32 small(100, 50);
    small.Fill(0xFF336699u);
    view.background = &small;
    view.Redraw(&window);
    EXPECT_EQ(view.renderImage->GetPixel(399, 1), kWhite);
    // The last pixel of the 100 x 50 canvas, which shows that it is laid at the top left and not
    // stretched to the picture.
    EXPECT_EQ(view.renderImage->GetPixel(99, 49), 0xFF336699u);
}

// An empty list has no current object. Redraw must then neither touch the window image nor present
// it, and zoom keys and presses must have no effect.
TEST_F(CScene3DViewTest, NothingIsDrawnWithoutAnActiveObject)
{
    CObjects3DList empty;
    scene.SetObjects(&empty);
    CImage32 before;
    before.Copy(*view.windowImage);
    // Drops the blocks presented during SetUp, so that anything found later comes from the calls
    // below.
    window.blocks.clear();
    view.Redraw(&window);
    view.KeyDown(&window, VK_PRIOR);
    EXPECT_TRUE(window.blocks.empty());
    EXPECT_TRUE(test::SamePixels(*view.windowImage, before));
    EXPECT_EQ(scene.distance, 600.0);
    EXPECT_EQ(view.MouseDown(&window, 100, 100, 0), DragNone);
}

TEST_F(CScene3DViewTest, NoSlidersOnTheStageOrACameraAndTheirDragsAreRefused)
{
    // The picture under the select tool serves as the one without sliders; under the rotate tool
    // it must come out identical. The angle starts at 0.3 because a press at the middle of the Y
    // slider would otherwise set the value it already had.
    for (int32_t i : { 0, 2 }) {
        SCOPED_TRACE(i);
        list.SelectOnly(i);
        Object(i).ry = 0.3;
        view.tool = ToolSelect;
        view.Redraw(&window);
        CImage32 plain;
        plain.Copy(*view.windowImage);
        view.tool = ToolRotate;
        view.Redraw(&window);
        EXPECT_TRUE(test::SamePixels(*view.windowImage, plain));
        EXPECT_EQ(Drag(380, 20, 390, 20), DragRefused);
        EXPECT_EQ(Drag(475, 120, 475, 130), DragRefused);
        EXPECT_EQ(Object(i).ry, 0.3);
        EXPECT_EQ(Object(i).rx, 0.0);
    }
    // The box gets them: framed in black, the 0-degree tick longer.
    list.SelectOnly(1);
    view.Redraw(&window);
    const CImage32& shown = *view.windowImage;
    EXPECT_EQ(shown.GetPixel(290, 10), 0xFF000000u);
    EXPECT_EQ(shown.GetPixel(300, 25), kWhite);
    // x 335 is 45 of the 90 pixels from the middle at 380, so this is the tick for 90 degrees. It
    // reaches row 13 and not row 14. The X slider's tick at y 165 likewise ends at x 473.
    EXPECT_NE(shown.GetPixel(335, 13), kWhite);
    EXPECT_EQ(shown.GetPixel(335, 14), kWhite);
    EXPECT_NE(shown.GetPixel(473, 165), kWhite);
    EXPECT_EQ(shown.GetPixel(474, 165), kWhite);
}

// A billboard refuses only the turn about y; its X and Z sliders work as for a plain box.
TEST_F(CScene3DViewTest, BillboardYSliderIsDarkenedAndRefused)
{
    list.SelectOnly(3);
    CObject3D& billboard = Object(3);
    billboard.ry = 0.4;
    view.tool = ToolRotate;
    view.Redraw(&window);
    const uint32_t dark = view.windowImage->GetPixel(300, 25);
    EXPECT_NE(dark, kWhite);
    // Equal red and blue mean a neutral shade and not a tint of the red mark. No mark may show at
    // all, although ry is 0.4.
    EXPECT_EQ(dark & 0xFF, (dark >> 16) & 0xFF);
    EXPECT_GT(dark & 0xFF, 0xB0u);
    EXPECT_FALSE(HasPixel(view.SliderRectY(), kRed));
    // Its 0-degree tick, longer than the others, shows through the shade.
    EXPECT_NE(view.windowImage->GetPixel(380, 15), dark);
    EXPECT_EQ(view.windowImage->GetPixel(380, 16), dark);
    // The X slider at rx 0 and the Z slider at rz 0 are marked in the middle.
    EXPECT_EQ(view.windowImage->GetPixel(480, 120), kRed);
    EXPECT_EQ(view.windowImage->GetPixel(100, 280), kRed);
    EXPECT_FALSE(view.CanRotateY(&billboard));
    EXPECT_TRUE(view.CanRotateX(&billboard));

    EXPECT_EQ(Drag(380, 20, 300, 20), DragRefused);
    EXPECT_EQ(billboard.ry, 0.4);
    // The X slider is centred on y 120 with 90 pixels to each end, so 165 gives 45 / 90 of pi. On
    // the Z slider, centred on x 100, 40 gives -60 / 90 of pi.
    EXPECT_EQ(Drag(475, 165, 475, 165), DragRotated);
    EXPECT_DOUBLE_EQ(billboard.rx, kPi / 2);
    EXPECT_EQ(Drag(40, 280, 40, 280), DragRotated);
    EXPECT_DOUBLE_EQ(billboard.rz, -kPi * 60 / 90);
}

TEST_F(CScene3DViewTest, SliderPressesSetAnglesAtOnceAndDragsClamp)
{
    view.tool = ToolRotate;
    CObject3D& box = Object(1);
    // The Y slider runs backwards: its left end at 290 is +pi and its right end -pi, while Z grows
    // to the right and X grows downward. The coordinate across a slider only has to lie inside it,
    // as with y 11 and 25.
    const struct {
        int32_t x, y;
        double CObject3D::*angle;
        double expected;
    } cases[] = {
        { 380, 20, &CObject3D::ry, 0.0 },
        { 290, 25, &CObject3D::ry, kPi },
        { 335, 11, &CObject3D::ry, kPi / 2 },
        { 10, 280, &CObject3D::rz, -kPi },
        { 145, 289, &CObject3D::rz, kPi / 2 },
        { 475, 30, &CObject3D::rx, -kPi },
        { 489, 150, &CObject3D::rx, kPi / 3 },
    };
    for (const auto& c : cases) {
        // A starting angle that none of the rows expects, so a press that wrote nothing would
        // fail, even in the row expecting 0.
        box.*c.angle = 1.0;
        view.MouseDown(&window, c.x, c.y, 0);
        view.MouseUp();
        EXPECT_NEAR(box.*c.angle, c.expected, 1e-12) << c.x << ", " << c.y;
    }
    view.MouseDown(&window, 380, 20, 0);
    // Once pressed, the slider keeps the drag although the pointer leaves its rectangle, here by x
    // and y alike. x 600 lies beyond the right end and gives -pi, and x 0 gives +pi.
    EXPECT_EQ(view.MouseMove(&window, 600, 300), DragRotated);
    EXPECT_DOUBLE_EQ(box.ry, -kPi);
    EXPECT_EQ(view.MouseMove(&window, 0, 0), DragRotated);
    EXPECT_DOUBLE_EQ(box.ry, kPi);
    view.MouseUp();
    // Released: moves change nothing.
    EXPECT_EQ(view.MouseMove(&window, 380, 20), DragNone);
    EXPECT_DOUBLE_EQ(box.ry, kPi);

    // The red marks follow the angles.
    box.ry = 0.0;
    box.rz = kPi / 2;
    box.rx = -kPi / 4;
    view.Redraw(&window);
    EXPECT_EQ(view.windowImage->GetPixel(380, 20), kRed);
    EXPECT_EQ(view.windowImage->GetPixel(145, 280), kRed);
    // A quarter of pi is 22.5 pixels up from the middle at 120, which is 97.5 and lands on pixel
    // 97.
    EXPECT_EQ(view.windowImage->GetPixel(475, 97), kRed);
    EXPECT_NE(view.windowImage->GetPixel(475, 120), kRed);
    // Stepped by keys past a half turn, the mark stays off the picture.
    box.ry = DegToRad(195.0);
    view.Redraw(&window);
    // 195 degrees would put the mark at 380 - 97.5 = 282.5, left of the slider's edge at 290. The
    // rectangle searched covers that spot and the slider's first ten pixels.
    EXPECT_FALSE(HasPixel(NRECT(270, 10, 30, 20), kRed));
}

// Unlike a left drag, which the stage, the camera and the billboard's Y slider refuse, the reset
// works on all four objects and leaves the other two angles alone.
TEST_F(CScene3DViewTest, RightClickZeroesTheSlidersAngleWhateverTheObject)
{
    view.tool = ToolRotate;
    for (int32_t i : { 0, 1, 2, 3 }) {
        SCOPED_TRACE(i);
        list.SelectOnly(i);
        CObject3D& o = Object(i);
        o.ry = 0.5;
        o.rx = 0.25;
        o.rz = -0.75;
        // x 300 would mean 80 / 90 of pi in a left press, so an angle of 0 shows that the position
        // within the slider is ignored. The other two presses are as far off the middle.
        EXPECT_EQ(Drag(300, 15, 300, 15, 1), DragNone);
        EXPECT_EQ(o.ry, 0.0);
        EXPECT_EQ(o.rx, 0.25);
        Drag(480, 200, 480, 200, 1);
        EXPECT_EQ(o.rx, 0.0);
        EXPECT_EQ(o.rz, -0.75);
        Drag(180, 271, 180, 271, 1);
        EXPECT_EQ(o.rz, 0.0);
    }
    // Off the sliders a right click changes no angle.
    Object(1).ry = 0.5;
    list.SelectOnly(1);
    Drag(250, 150, 250, 150, 1);
    EXPECT_EQ(Object(1).ry, 0.5);
}

TEST_F(CScene3DViewTest, SelectToolPicksAndAnEmptyClickSelectsTheStage)
{
    view.tool = ToolSelect;
    EXPECT_EQ(view.HitTest(250, 150), 1);
    // The view subtracts the picture's offset before asking the scene: window x 250 less 50 is
    // picture x 200, the centre, where the box at the origin lies.
    EXPECT_EQ(view.HitTest(250, 150), scene.HitTest(NRECT(0, 0, 400, 300), 200, 150));
    EXPECT_EQ(view.HitTest(5, 150), 0);

    list.SelectOnly(3);
    // The right button picks as well, and under the select tool it starts no drag.
    EXPECT_EQ(Drag(250, 150, 250, 150, 1), DragNone);
    EXPECT_EQ(list.GetCurrentIndex(), 1);
    Drag(5, 5, 5, 5);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    EXPECT_TRUE(list.IsSelected(0));
    EXPECT_FALSE(list.IsSelected(1));

    // With Alt the press is the camera's.
    SetKeyDown(VK_MENU, true);
    Drag(250, 150, 250, 150);
    EXPECT_EQ(list.GetCurrentIndex(), 0);
    SetKeyDown(VK_MENU, false);

    // Without a stage an empty click keeps the current object.
    CObjects3DList bare;
    bare.Add(nullptr)->MakeBox(100, 80, 60);
    bare.Add(nullptr)->MakeBox(10, 10, 10);
    // Moves the second box off the middle. It was added last and is the current one, so index 1
    // must survive the click.
    bare.Get(1)->px = 400.0;
    scene.SetObjects(&bare);
    Drag(5, 5, 5, 5);
    EXPECT_EQ(bare.GetCurrentIndex(), 1);
}

TEST_F(CScene3DViewTest, AltLeftOrbitsWithAnyToolAndRightPans)
{
    SetKeyDown(VK_MENU, true);
    for (TSceneTool tool : { ToolSelect, ToolMove, ToolRotate }) {
        SCOPED_TRACE(tool);
        view.tool = tool;
        // Reset for each tool, since every orbit changes both angles.
        scene.rx = -0.5;
        scene.ry = 0.25;
        list.SelectOnly(1);
        EXPECT_EQ(Drag(100, 100, 113, 93), DragNone);
        // One pixel is 0.01 radian: 13 to the right lowers ry by 0.13, and 7 up raises rx by 0.07.
        EXPECT_NEAR(scene.ry, 0.25 - 0.13, 1e-12);
        EXPECT_NEAR(scene.rx, -0.5 + 0.07, 1e-12);
        EXPECT_EQ(Object(1).px, 0.0);
        EXPECT_EQ(Object(1).pz, 0.0);
        EXPECT_EQ(list.GetCurrentIndex(), 1);
    }
    // Looking straight ahead at 600 cm a pan step is 2 cm a pixel.
    scene.rx = 0.0;
    scene.ry = 0.0;
    scene.target = CVector3D(5.0, 6.0, 7.0);
    Drag(100, 100, 110, 104, 1);
    // The target moves against the pointer sideways, 10 pixels * 2 to the left, and with a
    // downward drag it rises, 4 * 2. Starting from a target other than zero shows that the pan
    // adds to it.
    EXPECT_NEAR(scene.target.x, 5.0 - 20.0, 1e-9);
    EXPECT_NEAR(scene.target.y, 6.0 + 8.0, 1e-9);
    EXPECT_NEAR(scene.target.z, 7.0, 1e-9);
    // Turned about y by a quarter, "left" is along the z axis.
    scene.ry = kPi / 2;
    scene.target = CVector3D();
    Drag(100, 100, 110, 100, 1);
    EXPECT_NEAR(scene.target.x, 0.0, 1e-9);
    // Only the length of the step is fixed here; its sign along z is left open.
    EXPECT_NEAR(std::fabs(scene.target.z), 20.0, 1e-9);
    // The middle button does nothing.
    scene.target = CVector3D();
    Drag(100, 100, 130, 120, 2);
    EXPECT_EQ(scene.target.x, 0.0);
    EXPECT_EQ(scene.ry, kPi / 2);
}

TEST_F(CScene3DViewTest, MoveToolMovesAlongTheCameraHeadingAndLifts)
{
    view.tool = ToolMove;
    // A heading of zero lines the drag up with the axes, so that right is +x and up the screen is
    // +z.
    scene.ry = 0.0;
    CObject3D& box = Object(1);
    view.MouseDown(&window, 200, 200, 0);
    EXPECT_EQ(view.MouseMove(&window, 210, 200), DragMoved);
    EXPECT_DOUBLE_EQ(box.px, 10.0);
    EXPECT_DOUBLE_EQ(box.pz, 0.0);
    // Each move counts from the last pointer position, not from the press: only the 6 pixels
    // upward are added, and px stays at 10.
    EXPECT_EQ(view.MouseMove(&window, 210, 194), DragMoved);
    EXPECT_DOUBLE_EQ(box.px, 10.0);
    EXPECT_DOUBLE_EQ(box.pz, 6.0);
    view.MouseUp();
    // With the right button the same upward drag changes the height instead, 4 pixels at a step of
    // 1.
    EXPECT_EQ(Drag(200, 200, 200, 196, 1), DragMoved);
    EXPECT_DOUBLE_EQ(box.py, 4.0);

    // Far away the step grows; a quarter turn sends "right" along +z.
    scene.distance = 2500.0;
    scene.ry = kPi / 2;
    Drag(200, 200, 210, 200);
    // MoveStep(2500) is 2, so 10 pixels give 20 cm, all of it along z.
    EXPECT_NEAR(box.px, 10.0, 1e-9);
    EXPECT_NEAR(box.pz, 6.0 + 20.0, 1e-9);

    list.SelectOnly(0);
    // The two fixed objects answer differently: the stage refuses the drag, while on a camera no
    // drag begins.
    EXPECT_EQ(Drag(200, 200, 220, 200), DragRefused);
    list.SelectOnly(2);
    EXPECT_EQ(Drag(200, 200, 220, 200), DragNone);
    EXPECT_EQ(Object(0).px, 0.0);
    EXPECT_EQ(Object(2).px, 0.0);
}

// The stepped angle goes to the next multiple of 15 in the key's direction, so 20 goes to 30 and
// 30 to 45. The other angle is cut to whole degrees toward zero, 12.7 to 12 and -12.7 to -12.
// Nothing wraps: 350 goes to 360.
TEST_F(CScene3DViewTest, ArrowKeysStepAnglesByFifteenDegrees)
{
    view.tool = ToolRotate;
    CObject3D& box = Object(1);
    const struct {
        double rx, ry;
        int key;
        double wantRx, wantRy;
    } cases[] = {
        { 20.0, 12.7, VK_UP, 30.0, 12.0 },
        { 30.0, 12.7, VK_UP, 45.0, 12.0 },
        { 30.0, -12.7, VK_DOWN, 15.0, -12.0 },
        { -20.0, 0.0, VK_DOWN, -30.0, 0.0 },
        { -20.4, 5.0, VK_UP, -15.0, 5.0 },
        { 7.9, 20.0, VK_RIGHT, 7.0, 30.0 },
        { -7.9, 20.0, VK_LEFT, -7.0, 15.0 },
        { 0.0, 350.0, VK_RIGHT, 0.0, 360.0 },
    };
    for (const auto& c : cases) {
        box.rx = DegToRad(c.rx);
        box.ry = DegToRad(c.ry);
        // Emptied for each key, so a block found afterwards proves that this key presented a
        // frame.
        window.blocks.clear();
        view.KeyDown(&window, c.key);
        EXPECT_NEAR(RadToDeg(box.rx), c.wantRx, 1e-9) << c.rx << " key " << c.key;
        EXPECT_NEAR(RadToDeg(box.ry), c.wantRy, 1e-9) << c.ry << " key " << c.key;
        EXPECT_FALSE(window.blocks.empty()) << "the turned object is shown at once, key " << c.key;
    }
    // Other tools leave the angles alone; the stage's may be stepped.
    view.tool = ToolMove;
    box.rx = DegToRad(20.0);
    view.KeyDown(&window, VK_UP);
    EXPECT_NEAR(RadToDeg(box.rx), 20.0, 1e-9);
    view.tool = ToolRotate;
    list.SelectOnly(0);
    view.KeyDown(&window, VK_LEFT);
    // The keys turn the stage even though its slider drags are refused.
    EXPECT_NEAR(RadToDeg(Object(0).ry), -15.0, 1e-9);
}

// The step is chosen from the distance before the key: 600 goes down by 20 to 580, and 580 by 15
// to 565. Any other key leaves the distance alone.
TEST_F(CScene3DViewTest, ZoomKeysAndTheWheel)
{
    const struct {
        int key;
        double from, to;
    } cases[] = {
        { VK_PRIOR, 600, 580 },
        { VK_ADD, 580, 565 },
        { VK_OEM_PLUS, 2000, 1900 },
        { VK_NEXT, 1990, 2030 },
        { VK_SUBTRACT, 600, 620 },
        { VK_OEM_MINUS, 5, 6 },
        { 'A', 600, 600 },
    };
    for (const auto& c : cases) {
        scene.distance = c.from;
        view.KeyDown(&window, c.key);
        EXPECT_DOUBLE_EQ(scene.distance, c.to) << c.key;
    }
    scene.distance = 600.0;
    view.ZoomIn(&window);
    EXPECT_DOUBLE_EQ(scene.distance, 580.0);
    view.ZoomIn(&window);
    EXPECT_DOUBLE_EQ(scene.distance, 565.0);
    view.ZoomOut(&window);
    // From 565 the step is 15. Zooming out again would use 15 once more and reach 595, so in and
    // out do not always cancel.
    EXPECT_DOUBLE_EQ(scene.distance, 580.0);

    // On through the target: the eye passes it and still looks ahead.
    scene.rx = 0.0;
    scene.ry = 0.0;
    scene.target = CVector3D(0.0, 50.0, 0.0);
    // Below 10 the step stays at 1 on both sides of zero, so the distance passes from 0.5 to -0.5
    // without stopping.
    scene.distance = 2.5;
    for (double want : { 1.5, 0.5, -0.5, -1.5 }) {
        view.ZoomIn(&window);
        EXPECT_DOUBLE_EQ(scene.distance, want);
    }
    // At distance -1.5 the eye is 1.5 beyond the target along z. A point at z 10 is therefore
    // still ahead, with positive depth, and the target itself is behind.
    EXPECT_NEAR(scene.eye.z, 1.5, 1e-12);
    EXPECT_GT(CMatrix3D::TransformPoint(scene.ViewMatrix(), CVector3D(0.0, 50.0, 10.0)).z, 0.0);
    EXPECT_LT(CMatrix3D::TransformPoint(scene.ViewMatrix(), CVector3D(0.0, 50.0, 0.0)).z, 0.0);
}

// The steps come from static functions, so no fixture is needed. Pairs such as 9.99 and 10 or 299
// and 300 pin a limit to the larger step, and the negative rows repeat a positive range. The three
// columns change at different distances.
TEST(CScene3DViewSteps, TablesFollowTheAbsoluteDistance)
{
    const struct {
        double distance, zoom, pan, move;
    } cases[] = {
        { 0.0, 1, 0.1, 0.25 },
        { 9.99, 1, 0.1, 0.25 },
        { 10, 2, 0.25, 0.25 },
        { -29, 2, 0.25, 0.25 },
        { 30, 5, 0.5, 0.25 },
        { 100, 10, 1, 0.25 },
        { 299, 10, 1, 0.25 },
        { 300, 10, 1, 1 },
        { 400, 15, 1, 1 },
        { 500, 15, 2, 1 },
        { -599, 15, 2, 1 },
        { 600, 20, 2, 1 },
        { 800, 40, 2, 1 },
        { 1000, 40, 5, 2 },
        { 1999, 40, 5, 2 },
        { 2000, 100, 5, 2 },
        { 3000, 100, 5, 5 },
        { -1e9, 100, 5, 5 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CScene3DView::ZoomStep(c.distance), c.zoom) << c.distance;
        EXPECT_EQ(CScene3DView::PanStep(c.distance), c.pan) << c.distance;
        EXPECT_EQ(CScene3DView::MoveStep(c.distance), c.move) << c.distance;
    }
}

TEST_F(CScene3DViewTest, NarrowWindowsClipTheSliders)
{
    view.tool = ToolRotate;
    test::RecordingWindow narrow(150, 120);
    view.Resize(&narrow, 150, 120);
    // The slider keeps its 30 pixel gap to the right edge, 150 - 30 - 180 = -60, and is cut off
    // rather than shrunk.
    EXPECT_EQ(view.SliderRectY(), NRECT(-60, 10, 180, 20));
    EXPECT_EQ(view.windowImage->GetPixel(0, 10), 0xFF000000u);
    EXPECT_EQ(view.renderImage->width, 150);
    EXPECT_EQ(view.renderImage->height, 112);
    EXPECT_EQ(Drag(0, 20, 0, 20), DragRotated);
    // The slider's middle is at x -60 + 90 = 30, so a press at x 0 is 30 of 90 pixels to the left,
    // a third of pi. Clipping does not change the scale.
    EXPECT_DOUBLE_EQ(Object(1).ry, kPi / 3);
}

} // namespace
} // namespace kiln
