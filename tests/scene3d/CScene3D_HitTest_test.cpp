#include "scene3d/CScene3D.h"

#include "scene3d/SceneTestKit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiln {
namespace {

using test::AddBox;
using test::AddStage;

// A level camera with focal exactly 1 (view angle 0) looking at the middle
// of a box's front face from 512 cm: in a 640 x 480 view (scale 800) the
// face's corners land on whole pixels, 220..420 across and 165..315 down.
void LookAtFront(CScene3D& scene)
{
    scene.rx = 0.0;
    scene.ry = 0.0;
    scene.angle = 0.0;
    scene.distance = 512;
    scene.target = { 0, 48, -32 };
    scene.UpdateEye();
}

const NRECT kView(0, 0, 640, 480);

TEST(CScene3DHitTest, InsideFacesOnlyNeverOnTheirEdges)
{
    CObjects3DList list;
    AddBox(list, 128, 96, 64);
    CScene3D scene;
    EXPECT_EQ(scene.HitTest(kView, 300, 240), -1);
    scene.SetObjects(&list);
    LookAtFront(scene);
    struct Case {
        const char* what;
        int32_t x, y, hit;
    };
    const Case cases[] = {
        { "inside", 300, 240, 0 },
        { "inside by a pixel", 419, 314, 0 },
        { "right edge", 420, 240, -1 },
        { "bottom edge", 300, 315, -1 },
        { "corner", 420, 165, -1 },
        { "outside", 421, 240, -1 },
        // Behind the front face, the top is seen through it: the front is
        // nearer.
        { "over the top's far edge", 300, 170, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(scene.HitTest(kView, c.x, c.y), c.hit) << c.what;

    // The call leaves the viewport fields as SetViewport does.
    scene.HitTest(NRECT(5, 7, 100, 80), 0, 0);
    EXPECT_EQ(scene.viewRect, NRECT(5, 7, 100, 80));
    EXPECT_NEAR(scene.viewScale, std::sqrt(100.0 * 100 + 80 * 80), 1e-9);
    EXPECT_EQ(scene.focal, 1.0);
}

TEST(CScene3DHitTest, TheStageAnswersForEmptyGround)
{
    CObjects3DList list;
    AddStage(list, 600, 500);
    AddBox(list, 128, 96, 64);
    CScene3D scene;
    scene.SetObjects(&list);
    LookAtFront(scene);
    EXPECT_EQ(scene.HitTest(kView, 300, 240), 1);
    EXPECT_EQ(scene.HitTest(kView, 421, 240), 0);
    EXPECT_EQ(scene.HitTest(kView, 5, 470), 0);

    CObjects3DList empty;
    scene.SetObjects(&empty);
    EXPECT_EQ(scene.HitTest(kView, 300, 240), -1);
}

TEST(CScene3DHitTest, NearestMeanDepthWinsAndTiesKeepTheFirst)
{
    struct Case {
        const char* what;
        double firstZ, secondZ;
        int32_t hit;
    };
    const Case cases[] = {
        { "second nearer", 200, 0, 1 },
        { "first nearer", -100, 150, 0 },
        { "the same place", 40, 40, 0 },
    };
    for (const Case& c : cases) {
        CObjects3DList list;
        AddBox(list, 128, 96, 64).pz = c.firstZ;
        CObject3D& second = AddBox(list, 100, 80, 64);
        second.pz = c.secondZ;
        second.px = 10;
        CScene3D scene;
        scene.SetObjects(&list);
        LookAtFront(scene);
        EXPECT_EQ(scene.HitTest(kView, 330, 250), c.hit) << c.what;
    }
}

TEST(CScene3DHitTest, NeverCamerasHiddenObjectsOrWhatIsBehind)
{
    CObjects3DList list;
    CScene3D saved;
    list.Add(nullptr)->MakeCamera(saved.Camera());
    AddBox(list, 128, 96, 64).visible = false;
    // Behind the eye, centred on the line of sight: projected through the
    // eye its faces would cover the centre.
    AddBox(list, 400, 400, 100).pz = -1500;
    CScene3D scene;
    scene.SetObjects(&list);
    LookAtFront(scene);
    EXPECT_EQ(scene.HitTest(kView, 320, 240), -1);
    list.Get(1)->visible = true;
    EXPECT_EQ(scene.HitTest(kView, 320, 240), 1);
}

} // namespace
} // namespace kiln
