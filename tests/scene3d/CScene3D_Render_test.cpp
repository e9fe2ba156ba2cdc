#include "scene3d/CScene3D.h"

#include "image/PixelKernels.h"
#include "scene3d/SceneTestKit.h"
#include "support/ImageCompare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <set>

namespace kiln {
namespace {

using test::AddBox;
using test::AddStage;
using test::kPaper;
using test::kShadowKey;
using test::MakeNoSolidCurrent;
using test::RenderScene;
using test::ScreenOf;

constexpr double kPi = std::numbers::pi;
constexpr uint32_t kRed = 0xFFFF0000;

uint32_t Toward(uint32_t colour, uint32_t target, int amount)
{
    BlendRgbConst(&colour, &target, amount);
    return colour;
}

std::set<uint32_t> Colours(const CImage32& image)
{
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            colours.insert(image.GetPixel(x, y));
    return colours;
}

// The runs of red ink along a row (or a column), with the colour of each
// run's first pixel; the grey horizon is not ink.
std::vector<uint32_t> Runs(const CImage32& image, int32_t fixed, int32_t from, int32_t to, bool alongRow)
{
    std::vector<uint32_t> runs;
    bool inside = false;
    for (int32_t i = from; i <= to; ++i) {
        const uint32_t p = alongRow ? image.GetPixel(i, fixed) : image.GetPixel(fixed, i);
        const bool ink = ((p >> 16) & 0xFF) > ((p >> 8) & 0xFF);
        if (ink && !inside)
            runs.push_back(p);
        inside = ink;
    }
    return runs;
}

// A camera straight above the origin, or level and facing +z with its
// target at the given height.
void LookDown(CScene3D& scene)
{
    scene.rx = -kPi / 2;
    scene.UpdateEye();
}

void LookLevel(CScene3D& scene, double height)
{
    scene.rx = 0.0;
    scene.ry = 0.0;
    scene.target = { 0, height, 0 };
    scene.UpdateEye();
}

TEST(CScene3DRender, NothingWithoutAListAndTheHorizonAlone)
{
    CScene3D scene;
    scene.vanishingAngles = { 1.5 };
    test::TSceneImages images = RenderScene(scene, 160, 120);
    EXPECT_TRUE(images.picture.IsUniformValue(kPaper));
    EXPECT_TRUE(images.shadow.IsUniformValue(kShadowKey));
    EXPECT_EQ(scene.vanishingAngles.size(), 1u);

    CObjects3DList list;
    scene.SetObjects(&list);
    // Looking down by 30 degrees the horizon lies above the view.
    images = RenderScene(scene, 160, 120);
    EXPECT_TRUE(images.picture.IsUniformValue(kPaper));
    EXPECT_TRUE(scene.vanishingAngles.empty());

    // Level: through the centre, two rows thick, black at opacity 96.
    scene.rx = 0.0;
    scene.UpdateEye();
    images = RenderScene(scene, 160, 120);
    const uint32_t horizon = images.picture.GetPixel(0, 60);
    EXPECT_NE(horizon, kPaper);
    EXPECT_EQ(horizon & 0xFF, (horizon >> 16) & 0xFF);
    EXPECT_GT(horizon & 0xFF, 0x80u);
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; x += 53)
            EXPECT_EQ(images.picture.GetPixel(x, y), y == 60 || y == 61 ? horizon : kPaper) << x << ", " << y;

    // Rolled a quarter turn: upright through the centre.
    scene.rz = kPi / 2;
    images = RenderScene(scene, 160, 120);
    for (int32_t x = 0; x < 160; ++x)
        EXPECT_EQ(images.picture.GetPixel(x, 30), x == 80 || x == 81 ? horizon : kPaper) << x;
}

TEST(CScene3DRender, TheHorizonStaysWhereverTheCameraTurns)
{
    // The fixed far point lies beside or behind the camera for most of
    // these turns; the horizon is the same line for all of them.
    CObjects3DList list;
    CScene3D scene;
    scene.SetObjects(&list);
    scene.rx = -0.2;
    scene.UpdateEye();
    const CImage32 ahead = RenderScene(scene, 160, 120).picture;
    const int32_t expectedRow = static_cast<int32_t>(std::lround(60 + std::tan(-0.2) * 200));
    EXPECT_NE(ahead.GetPixel(10, expectedRow), kPaper);
    for (const double ry : { kPi / 4, kPi / 2, 3 * kPi / 4, kPi, -kPi / 2, 5.0 }) {
        scene.ry = ry;
        scene.UpdateEye();
        EXPECT_TRUE(test::SamePixels(RenderScene(scene, 160, 120).picture, ahead)) << ry;
    }
}

TEST(CScene3DRender, StageFirstAndOnlyVisibleSolids)
{
    // The stage lies nearer than the box, yet the box is drawn over it.
    CObjects3DList list;
    CObject3D& box = AddBox(list, 60, 40, 50);
    box.pz = 150;
    CObject3D& stage = AddStage(list, 300, 260);
    stage.pz = 50;
    stage.SetDivLong(6);
    stage.SetDivShort(5);
    CObjects3DList stageOnly, boxOnly;
    stageOnly.CopyFrom(&list);
    stageOnly.DeleteAt(0);
    boxOnly.CopyFrom(&list);
    boxOnly.DeleteAt(1);

    CScene3D scene;
    scene.shadowing = false;
    scene.SetObjects(&stageOnly);
    const CImage32 stagePicture = RenderScene(scene, 160, 120).picture;
    scene.SetObjects(&boxOnly);
    const CImage32 boxPicture = RenderScene(scene, 160, 120).picture;
    scene.SetObjects(&list);
    const CImage32 both = RenderScene(scene, 160, 120).picture;
    int32_t crossings = 0;
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x) {
            if (boxPicture.GetPixel(x, y) != kPaper) {
                EXPECT_EQ(both.GetPixel(x, y), boxPicture.GetPixel(x, y)) << x << ", " << y;
                crossings += stagePicture.GetPixel(x, y) != kPaper;
            } else {
                EXPECT_EQ(both.GetPixel(x, y), stagePicture.GetPixel(x, y)) << x << ", " << y;
            }
        }
    EXPECT_GT(crossings, 0);

    // Equal depths keep the list's order: the second of two boxes in the
    // same place is drawn over the first, a farther one under both.
    CObjects3DList same;
    AddBox(same, 60, 40, 50);
    AddBox(same, 60, 40, 50).color = 0xFF0000C0;
    AddBox(same, 60, 40, 50).pz = 200;
    scene.SetObjects(&same);
    const CImage32 twins = RenderScene(scene, 160, 120).picture;
    const std::set<uint32_t> twinColours = Colours(twins);
    EXPECT_EQ(twinColours.count(0xFF0000C0), 1u);
    const CVector2<double> corner = ScreenOf(scene, *same.Get(0), { 30, 40, -25 });
    EXPECT_EQ(twins.GetPixel(static_cast<int32_t>(corner.x + 0.5), static_cast<int32_t>(corner.y + 0.5)), 0xFF0000C0u);

    // Cameras and invisible objects leave no line and no shadow.
    CObjects3DList hidden;
    CScene3D saved;
    hidden.Add(nullptr)->MakeCamera(saved.Camera());
    AddBox(hidden, 60, 40, 50).visible = false;
    scene.shadowing = true;
    scene.SetObjects(&hidden);
    const test::TSceneImages none = RenderScene(scene, 160, 120);
    EXPECT_TRUE(none.picture.IsUniformValue(kPaper));
    EXPECT_TRUE(none.shadow.IsUniformValue(kShadowKey));
}

TEST(CScene3DRender, AnObjectPlacedAtNoNumberDrawsNothing)
{
    CObjects3DList list;
    AddBox(list, 60, 40, 50).px = 35;
    CScene3D scene;
    scene.SetObjects(&list);
    const test::TSceneImages alone = RenderScene(scene, 160, 120);
    AddBox(list, 60, 40, 50).pz = std::numeric_limits<double>::quiet_NaN();
    AddBox(list, 30, 20, 20).py = std::numeric_limits<double>::infinity();
    list.MoveObject(0, 2);
    list.SelectOnly(0);
    const test::TSceneImages mixed = RenderScene(scene, 160, 120);
    EXPECT_TRUE(test::SamePixels(mixed.picture, alone.picture));
    EXPECT_TRUE(test::SamePixels(mixed.shadow, alone.shadow));
    // Nor is it hit: the box in place still is.
    const CVector2<double> front = ScreenOf(scene, *list.Get(1), { 0, 20, -25 });
    EXPECT_EQ(scene.HitTest(NRECT(0, 0, 160, 120), static_cast<int32_t>(front.x), static_cast<int32_t>(front.y)), 1);
}

TEST(CScene3DRender, CullingHidesBackFacesOfSolidsOnly)
{
    // Each face drawn of the current object adds two guide entries, so
    // their count tells the faces drawn.
    struct Case {
        const char* what;
        std::function<void(CObject3D&)> make;
        bool culling;
        size_t faces;
    };
    const Case cases[] = {
        { "box", [](CObject3D& o) { o.MakeBox(100, 80, 60); }, false, 6 },
        { "box culled: top and front", [](CObject3D& o) { o.MakeBox(100, 80, 60); }, true, 2 },
        { "roof culled: back slope", [](CObject3D& o) { o.MakeRoof(100, 30, 80, 0.5); }, true, 1 },
        { "roof", [](CObject3D& o) { o.MakeRoof(100, 30, 80, 0.5); }, false, 3 },
        { "plane seen from above its underside", [](CObject3D& o) { o.MakePlane(100, 80, 1, 1); }, true, 1 },
        { "stairway", [](CObject3D& o) { o.MakeStairway(100, 20, 30, 2); }, true, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CObjects3DList list;
        c.make(*list.Add(nullptr));
        CScene3D scene;
        scene.culling = c.culling;
        scene.SetObjects(&list);
        RenderScene(scene, 160, 120);
        EXPECT_EQ(scene.vanishingPoints.size() + scene.vanishingAngles.size(), 2 * c.faces);
    }
}

TEST(CScene3DRender, DivisionLinesCutLongAndShortSides)
{
    enum View { Above, Level };
    struct Case {
        const char* what;
        std::function<void(CObject3D&)> make;
        int32_t divLong, divShort;
        View view;
        // The face's corners in the object's own coordinates, the two
        // opposite ones.
        CVector3D corner0, corner1;
        size_t across, along;
    };
    const Case cases[] = {
        { "stage 4 / 3", [](CObject3D& o) { o.MakePlane(364, 273, 1, 1); }, 4, 3, Above, { -182, 0, -136.5 },
            { 182, 0, 136.5 }, 3, 2 },
        { "square plane takes the short count", [](CObject3D& o) { o.MakePlane(200, 200, 1, 1); }, 4, 2, Above,
            { -100, 0, -100 }, { 100, 0, 100 }, 1, 1 },
        { "flat box's square top takes the long count", [](CObject3D& o) { o.MakeBox(200, 100, 200); }, 4, 2, Above,
            { -100, 100, -100 }, { 100, 100, 100 }, 3, 3 },
        { "flat box's side", [](CObject3D& o) { o.MakeBox(200, 100, 200); }, 4, 2, Level, { -100, 0, -100 },
            { 100, 100, -100 }, 3, 1 },
        { "cube from above", [](CObject3D& o) { o.MakeBox(150, 150, 150); }, 4, 2, Above, { -75, 150, -75 },
            { 75, 150, 75 }, 1, 1 },
        { "cube from the front", [](CObject3D& o) { o.MakeBox(150, 150, 150); }, 4, 2, Level, { -75, 0, -75 },
            { 75, 150, -75 }, 1, 1 },
        { "long count cuts the short side when it is longer", [](CObject3D& o) { o.MakeBox(100, 180, 100); }, 4, 2,
            Level, { -50, 0, -50 }, { 50, 180, -50 }, 1, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CObjects3DList list;
        CObject3D& o = *list.Add(nullptr);
        c.make(o);
        o.SetDivLong(c.divLong);
        o.SetDivShort(c.divShort);
        CScene3D scene;
        scene.culling = true;
        scene.SetObjects(&list);
        if (c.view == Above)
            LookDown(scene);
        else
            LookLevel(scene, 90);
        const CImage32 picture = RenderScene(scene, 400, 300).picture;
        const CVector2<double> a = ScreenOf(scene, o, c.corner0), b = ScreenOf(scene, o, c.corner1);
        const int32_t left = static_cast<int32_t>(std::min(a.x, b.x)) + 4;
        const int32_t right = static_cast<int32_t>(std::max(a.x, b.x)) - 4;
        const int32_t top = static_cast<int32_t>(std::min(a.y, b.y)) + 4;
        const int32_t bottom = static_cast<int32_t>(std::max(a.y, b.y)) - 4;
        // Rows and columns 0.37 of the way in miss every division line here.
        const int32_t row = top + (bottom - top) * 37 / 100;
        const int32_t column = left + (right - left) * 37 / 100;
        const std::vector<uint32_t> across = Runs(picture, row, left, right, true);
        const std::vector<uint32_t> along = Runs(picture, column, top, bottom, false);
        EXPECT_EQ(across.size(), c.across);
        EXPECT_EQ(along.size(), c.along);
        for (const uint32_t colour : across)
            EXPECT_EQ(colour, kRed);
    }
}

TEST(CScene3DRender, EveryTenthDivisionLineIsDarker)
{
    CObjects3DList list;
    CObject3D& plane = *list.Add(nullptr);
    plane.MakePlane(364, 273, 1, 1);
    plane.SetDivLong(20);
    CScene3D scene;
    scene.SetObjects(&list);
    LookDown(scene);
    const CImage32 picture = RenderScene(scene, 400, 300).picture;
    const CVector2<double> a = ScreenOf(scene, plane, { -182, 0, -136.5 });
    const CVector2<double> b = ScreenOf(scene, plane, { 182, 0, 136.5 });
    const int32_t row = static_cast<int32_t>((a.y + b.y) / 2);
    const std::vector<uint32_t> runs = Runs(
        picture, row, static_cast<int32_t>(std::min(a.x, b.x)) + 4, static_cast<int32_t>(std::max(a.x, b.x)) - 4, true);
    ASSERT_EQ(runs.size(), 19u);
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i], i == 9 ? 0xFFDE0000u : kRed) << i;
    EXPECT_EQ(Toward(0xFFD0D0D0, 0xFF000000, 32), 0xFFB5B5B5u);
}

TEST(CScene3DRender, HandlesOfTheCurrentObjectWithIcons)
{
    // Icons of 2 x 2 pixels; the top-right one is the transparent blue.
    CImage32 icons[3] = { CImage32(2, 2), CImage32(2, 2), CImage32(2, 2) };
    const uint32_t iconColours[3] = { 0xFF10A020, 0xFF2030C0, 0xFFC08010 };
    for (int32_t k = 0; k < 3; ++k) {
        icons[k].Fill(iconColours[k]);
        icons[k].SetPixel(1, 0, 0xFF0000FF);
    }
    auto iconsShown = [&](const CImage32& picture) {
        std::vector<bool> shown;
        const std::set<uint32_t> colours = Colours(picture);
        for (const uint32_t c : iconColours)
            shown.push_back(colours.count(c) != 0);
        return shown;
    };

    CObjects3DList list;
    CObject3D& box = AddBox(list, 120, 70, 90);
    box.px = -15;
    box.pz = 40;
    CScene3D scene;
    scene.SetObjects(&list);
    const CImage32 plain = RenderScene(scene, 320, 240).picture;
    for (int32_t k = 0; k < 3; ++k)
        scene.markerIcons[k] = &icons[k];
    const CImage32 marked = RenderScene(scene, 320, 240).picture;
    EXPECT_EQ(iconsShown(plain), (std::vector<bool> { false, false, false }));
    // Each icon's corner at the projected middle of its edge: x along the
    // top front edge, y up the right back edge, z along the top right edge.
    const CVector3D middles[3] = { { 0, 70, 45 }, { 60, 35, 45 }, { 60, 70, 0 } };
    for (int32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const CVector2<double> at = ScreenOf(scene, box, middles[k]);
        const int32_t x = static_cast<int32_t>(at.x), y = static_cast<int32_t>(at.y);
        EXPECT_EQ(marked.GetPixel(x, y), iconColours[k]);
        EXPECT_EQ(marked.GetPixel(x, y + 1), iconColours[k]);
        EXPECT_EQ(marked.GetPixel(x + 1, y + 1), iconColours[k]);
        EXPECT_EQ(marked.GetPixel(x + 1, y), plain.GetPixel(x + 1, y));
    }

    // Not the current object: no handles.
    MakeNoSolidCurrent(list);
    EXPECT_TRUE(test::SamePixels(RenderScene(scene, 320, 240).picture, plain));

    // A plane reaching behind the camera: its x handle's middle lies there.
    CObjects3DList planes;
    planes.Add(nullptr)->MakePlane(300, 2000, 1, 1);
    scene.SetObjects(&planes);
    EXPECT_EQ(iconsShown(RenderScene(scene, 320, 240).picture), (std::vector<bool> { false, false, true }));

    // A handle's middle right behind the eye would project onto the centre.
    CObjects3DList behind;
    CObject3D& backward = AddBox(behind, 80, 100, 60);
    backward.px = -40;
    backward.pz = -730;
    LookLevel(scene, 50);
    scene.SetObjects(&behind);
    EXPECT_EQ(iconsShown(RenderScene(scene, 320, 240).picture), (std::vector<bool> { false, false, false }));
    scene.ResetCamera();

    // Handles projected far off the view reach the blit clamped.
    CObjects3DList far;
    CObject3D& farBox = AddBox(far, 1e12, 70, 90);
    farBox.px = 5e11;
    scene.SetObjects(&far);
    EXPECT_EQ(iconsShown(RenderScene(scene, 320, 240).picture), (std::vector<bool> { false, false, false }));
}

TEST(CScene3DRender, FadedOthersAndTheirGreyShadows)
{
    CObjects3DList list;
    AddBox(list, 60, 50, 40).px = -90;
    AddBox(list, 60, 50, 40).px = 90;
    list.SelectOnly(0);
    CScene3D scene;
    scene.SetObjects(&list);
    test::TSceneImages plain = RenderScene(scene, 320, 240);
    EXPECT_EQ(Colours(plain.picture), (std::set<uint32_t> { kPaper, kRed }));
    EXPECT_EQ(Colours(plain.shadow), (std::set<uint32_t> { kShadowKey, 0xFF000000 }));

    scene.fadeUnselected = true;
    test::TSceneImages faded = RenderScene(scene, 320, 240);
    const uint32_t pink = Toward(kRed, 0xFFFFFFFF, 196);
    EXPECT_EQ(pink, 0xFFFFC4C4u);
    EXPECT_EQ(Colours(faded.picture), (std::set<uint32_t> { kPaper, kRed, pink }));
    EXPECT_EQ(Colours(faded.shadow), (std::set<uint32_t> { kShadowKey, 0xFF000000, 0xFF808080 }));
    // The current box on the left keeps its colour and its black shadow.
    for (int32_t y = 0; y < 240; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            const uint32_t p = faded.picture.GetPixel(x, y);
            const uint32_t s = faded.shadow.GetPixel(x, y);
            if (p != kPaper) {
                EXPECT_EQ(p, x < 160 ? kRed : pink) << x << ", " << y;
            }
            if (s != kShadowKey) {
                EXPECT_EQ(s, x < 160 ? 0xFF000000 : 0xFF808080) << x << ", " << y;
            }
        }
}

TEST(CScene3DRender, ShadowsFallStraightDown)
{
    CObjects3DList list;
    CObject3D& box = AddBox(list, 70, 40, 50);
    box.px = 20;
    box.ry = 0.4;
    CScene3D scene;
    scene.SetObjects(&list);
    const test::TSceneImages grounded = RenderScene(scene, 320, 240);
    EXPECT_FALSE(grounded.shadow.IsUniformValue(kShadowKey));
    box.py = 150;
    const test::TSceneImages raised = RenderScene(scene, 320, 240);
    EXPECT_TRUE(test::SamePixels(raised.shadow, grounded.shadow));
    EXPECT_FALSE(test::SamePixels(raised.picture, grounded.picture));

    // A footprint reaching behind the near plane is dropped whole; the
    // outline is still clipped and drawn.
    box.py = 0;
    box.ry = 0;
    box.pz = -400;
    box.MakeBox(70, 40, 800);
    const test::TSceneImages straddling = RenderScene(scene, 320, 240);
    EXPECT_TRUE(straddling.shadow.IsUniformValue(kShadowKey));
    EXPECT_FALSE(straddling.picture.IsUniformValue(kPaper));

    // No shadows asked for, or no shadow image: none drawn.
    box.pz = 0;
    box.ry = 0.4;
    box.MakeBox(70, 40, 50);
    scene.shadowing = false;
    EXPECT_TRUE(RenderScene(scene, 320, 240).shadow.IsUniformValue(kShadowKey));
    scene.shadowing = true;
    CImage32 picture(320, 240);
    picture.Fill(kPaper);
    scene.Render(&picture, nullptr, NRECT(0, 0, 320, 240));
    EXPECT_TRUE(test::SamePixels(picture, grounded.picture));
}

TEST(CScene3DRender, ModelsAreThinWithoutDivisionsAndBoxedWhenCurrent)
{
    CVertices3D vertices;
    CMesh3D mesh;
    vertices.BuildBox(80, 60, 40, 0xFF808080);
    mesh.BuildBoxFaces();
    auto scene3 = [&](TObject3DKind kind, bool current) {
        CObjects3DList list;
        CObject3D& o = *list.Add(nullptr);
        if (kind == Object3DModel) {
            o.SetModel(vertices, mesh, 80, 60, 40);
            o.SetDivLong(4);
            o.SetDivShort(3);
        } else {
            o.MakeBox(80, 60, 40);
        }
        o.px = 25;
        o.rz = 0.1;
        if (!current)
            MakeNoSolidCurrent(list);
        CScene3D scene;
        scene.SetObjects(&list);
        test::TSceneImages images = RenderScene(scene, 320, 240);
        return std::make_pair(std::move(images), scene.vanishingPoints.size() + scene.vanishingAngles.size());
    };
    const auto [model, modelGuides] = scene3(Object3DModel, false);
    const auto [box, boxGuides] = scene3(Object3DBox, false);
    EXPECT_EQ(modelGuides, 0u);
    // Thin outlines: every pixel of the model is on the thick box outline.
    int32_t thin = 0, thick = 0;
    for (int32_t y = 0; y < 240; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            thin += model.picture.GetPixel(x, y) != kPaper;
            thick += box.picture.GetPixel(x, y) != kPaper;
            if (model.picture.GetPixel(x, y) != kPaper) {
                EXPECT_EQ(box.picture.GetPixel(x, y), kRed);
            }
        }
    EXPECT_GT(thin, 100);
    EXPECT_GT(thick, thin * 3 / 2);
    EXPECT_TRUE(test::SamePixels(model.shadow, box.shadow));

    // Current: its bounding box in thick lines with guides; the box adds no
    // shadow of its own.
    const auto [currentModel, currentGuides] = scene3(Object3DModel, true);
    const auto [currentBox, currentBoxGuides] = scene3(Object3DBox, true);
    EXPECT_TRUE(test::SamePixels(currentModel.picture, currentBox.picture));
    EXPECT_TRUE(test::SamePixels(currentModel.shadow, box.shadow));
    EXPECT_EQ(currentGuides, 12u);
}

TEST(CScene3DRender, VanishingGuidesOfTheCurrentObject)
{
    CObjects3DList list;
    AddBox(list, 120, 100, 80);
    CScene3D scene;
    scene.culling = true;
    scene.SetObjects(&list);

    // Two-point perspective from above the box, level: the top gives two
    // vanishing points, each upright side a point and the upright angle.
    LookLevel(scene, 300);
    scene.ry = 0.5;
    scene.UpdateEye();
    RenderScene(scene, 320, 240);
    ASSERT_EQ(scene.vanishingPoints.size(), 4u);
    ASSERT_EQ(scene.vanishingAngles.size(), 2u);
    for (const CVector2<double>& p : scene.vanishingPoints)
        EXPECT_NEAR(p.y, 120, 1e-6);
    EXPECT_GT(std::max(scene.vanishingPoints[0].x, scene.vanishingPoints[1].x), 320);
    EXPECT_LT(std::min(scene.vanishingPoints[0].x, scene.vanishingPoints[1].x), 0);
    for (const double a : scene.vanishingAngles)
        EXPECT_NEAR(std::sin(a), 0, 1e-9);

    // The front seen straight on: both pairs parallel, two angles.
    LookLevel(scene, 50);
    RenderScene(scene, 320, 240);
    EXPECT_TRUE(scene.vanishingPoints.empty());
    ASSERT_EQ(scene.vanishingAngles.size(), 2u);
    EXPECT_NEAR(std::fabs(scene.vanishingAngles[0]), kPi / 2, 1e-9);
    EXPECT_NEAR(std::sin(scene.vanishingAngles[1]), 0, 1e-9);

    // Not collecting: the arrays are left as they were.
    scene.collectGuides = false;
    scene.vanishingPoints = { { 1, 2 } };
    LookLevel(scene, 300);
    RenderScene(scene, 320, 240);
    EXPECT_EQ(scene.vanishingPoints.size(), 1u);
    EXPECT_EQ(scene.vanishingAngles.size(), 2u);
}

} // namespace
} // namespace kiln
