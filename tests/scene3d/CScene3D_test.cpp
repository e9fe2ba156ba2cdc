#include "scene3d/CScene3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kiln {
namespace {

constexpr double kPi = std::numbers::pi;

void ExpectNear(const CVector3D& v, double x, double y, double z, double tolerance = 1e-9)
{
    EXPECT_NEAR(v.x, x, tolerance);
    EXPECT_NEAR(v.y, y, tolerance);
    EXPECT_NEAR(v.z, z, tolerance);
}

TEST(CScene3D, NewSceneLooksDownAtTheOrigin)
{
    CScene3D scene;
    EXPECT_EQ(scene.objects, nullptr);
    EXPECT_TRUE(scene.collectGuides);
    EXPECT_FALSE(scene.fadeUnselected);
    EXPECT_FALSE(scene.culling);
    EXPECT_TRUE(scene.shadowing);
    EXPECT_EQ(scene.nearZ, 2.0);
    EXPECT_EQ(scene.viewRect, NRECT(0, 0, 640, 480));
    EXPECT_NEAR(scene.rx, -kPi / 6, 1e-15);
    EXPECT_EQ(scene.angle, 90.0);
    EXPECT_EQ(scene.distance, 600.0);
    ExpectNear(scene.eye, 0, 300, -519.6152422706632);

    const CVector3D target = CMatrix3D::TransformPoint(scene.ViewMatrix(), scene.target);
    ExpectNear(target, 0, 0, 600);
    scene.SetViewport(NRECT(0, 0, 640, 480));
    const CVector2<double> centre = scene.Project(target);
    EXPECT_NEAR(centre.x, 320, 1e-9);
    EXPECT_NEAR(centre.y, 240, 1e-9);
    // Depth 0 is not divided by: the view's centre.
    const CVector2<double> origin = scene.Project({ 5, 7, 0 });
    EXPECT_EQ(origin.x, 320);
    EXPECT_EQ(origin.y, 240);
}

TEST(CScene3D, TheTargetLiesAheadAtTheDistanceForAnyCamera)
{
    struct Case {
        double rx, ry, distance;
        CVector3D target;
    };
    const Case cases[] = {
        { -0.4, 0.0, 600, { 0, 0, 0 } },
        { 0.3, 1.1, 250, { 40, -15, 90 } },
        { -1.2, -2.5, 1000, { -300, 20, 7 } },
    };
    for (const Case& c : cases) {
        CScene3D scene;
        scene.rx = c.rx;
        scene.ry = c.ry;
        scene.distance = c.distance;
        scene.target = c.target;
        scene.UpdateEye();
        CVector3D gap = scene.target;
        gap.Sub(scene.eye);
        EXPECT_NEAR(gap.Length(), c.distance, 1e-9);
        ExpectNear(CMatrix3D::TransformPoint(scene.ViewMatrix(), c.target), 0, 0, c.distance);
        // Up in the scene leans back in the picture by the tilt alone.
        const CVector3D above
            = CMatrix3D::TransformPoint(scene.ViewMatrix(), { c.target.x, c.target.y + 10, c.target.z });
        EXPECT_NEAR(above.y, 10 * std::cos(c.rx), 1e-9);
    }
}

TEST(CScene3D, ViewportSetsScaleFocalAndRoll)
{
    struct Case {
        double angle;
        double focal;
    };
    const Case cases[] = {
        { 0.0, 1.0 },
        { 180.0, 1.0 },
        { -20.0, 1.0 },
        { 250.0, 1.0 },
        { 60.0, 1.7320508075688772 },
        { 120.0, 0.5773502691896258 },
    };
    for (const Case& c : cases) {
        CScene3D scene;
        scene.angle = c.angle;
        scene.SetViewport(NRECT(0, 0, 640, 480));
        EXPECT_NEAR(scene.focal, c.focal, 1e-12) << c.angle;
        if (c.focal == 1.0) {
            EXPECT_EQ(scene.focal, 1.0) << c.angle;
        }
    }

    CScene3D scene;
    scene.rz = 0.25;
    scene.SetViewport(NRECT(0, 0, 640, 480));
    EXPECT_NEAR(scene.focal, 1.0, 1e-12);
    EXPECT_EQ(scene.viewScale, 800.0);
    EXPECT_EQ(scene.rollInUse, 0.25);

    // An empty view projects everything onto its top-left corner.
    scene.SetViewport(NRECT(7, 11, 0, 0));
    EXPECT_EQ(scene.viewScale, 0.0);
    const CVector2<double> p = scene.Project({ 30, -40, 90 });
    EXPECT_EQ(p.x, 7);
    EXPECT_EQ(p.y, 11);
}

TEST(CScene3D, ProjectionDividesByDepthAndTurnsByTheRoll)
{
    CScene3D scene;
    scene.SetViewport(NRECT(10, 20, 640, 480));
    // focal 1, scale 800, centre (330, 260); y grows upward in camera space.
    CVector2<double> p = scene.Project({ 2, 1, 4 });
    EXPECT_NEAR(p.x, 330 + 400, 1e-9);
    EXPECT_NEAR(p.y, 260 - 200, 1e-9);

    scene.rz = kPi / 2;
    scene.SetViewport(NRECT(10, 20, 640, 480));
    p = scene.Project({ 2, 0, 4 });
    EXPECT_NEAR(p.x, 330, 1e-9);
    EXPECT_NEAR(p.y, 260 - 400, 1e-9);
}

TEST(CScene3D, ClipToNearCutsAtTheNearPlane)
{
    struct Case {
        const char* what;
        CVector3D a, b;
        bool kept;
        CVector3D outA, outB;
    };
    const Case cases[] = {
        { "first end nearer", { 1, 5, 1 }, { 3, 9, 3 }, true, { 2, 7, 2 }, { 3, 9, 3 } },
        { "second end nearer", { 4, 2, 6 }, { 1, -1, 0 }, true, { 4, 2, 6 }, { 2, 0, 2 } },
        { "both nearer", { 1, 1, 1 }, { 3, 3, 1.5 }, false, { 1, 1, 1 }, { 3, 3, 1.5 } },
        { "both beyond", { 1, 1, 2 }, { 3, 3, 9 }, true, { 1, 1, 2 }, { 3, 3, 9 } },
    };
    CScene3D scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVector3D a = c.a, b = c.b;
        EXPECT_EQ(scene.ClipToNear(a, b), c.kept);
        ExpectNear(a, c.outA.x, c.outA.y, c.outA.z, 1e-12);
        ExpectNear(b, c.outB.x, c.outB.y, c.outB.z, 1e-12);
    }
}

TEST(CScene3D, ObjectMatrixTurnsBillboardsWithTheCamera)
{
    CScene3D scene;
    scene.ry = 1.1;
    CObject3D box;
    box.MakeBox(40, 20, 10);
    box.px = 5;
    box.py = -3;
    box.pz = 9;
    box.rx = 0.2;
    box.ry = 0.3;
    box.rz = -0.4;
    const CVector3D corner(20, 20, 5);
    const CVector3D own = CMatrix3D::TransformPoint(scene.ObjectMatrix(box), corner);
    const CVector3D expected = CMatrix3D::TransformPoint(CMatrix3D::ModelMatrix({ 5, -3, 9 }, 0.2, 0.3, -0.4), corner);
    ExpectNear(own, expected.x, expected.y, expected.z, 1e-12);

    box.billboard = true;
    const CVector3D turned = CMatrix3D::TransformPoint(scene.ObjectMatrix(box), corner);
    const CVector3D withCamera
        = CMatrix3D::TransformPoint(CMatrix3D::ModelMatrix({ 5, -3, 9 }, 0.2, 1.1, -0.4), corner);
    ExpectNear(turned, withCamera.x, withCamera.y, withCamera.z, 1e-12);
    EXPECT_EQ(box.ry, 0.3);

    // A model is scaled first.
    CObject3D model;
    model.SetModel(box.vertices, box.mesh, 80, 20, 30);
    model.px = 1;
    const CVector3D scaled = CMatrix3D::TransformPoint(scene.ObjectMatrix(model), corner);
    ExpectNear(scaled, 41, 20, 15, 1e-12);
}

TEST(CScene3D, CamerasSavedAndCompared)
{
    CScene3D scene;
    scene.rx = -0.7;
    scene.ry = 2.1;
    scene.rz = 0.05;
    scene.angle = 47;
    scene.target = { 10, 20, -30 };
    scene.distance = 410;
    scene.UpdateEye();
    CObject3D saved;
    saved.MakeCamera(scene.Camera());
    EXPECT_TRUE(scene.IsCamera(saved));

    CScene3D other;
    EXPECT_FALSE(other.IsCamera(saved));
    other.SetCamera(saved);
    EXPECT_TRUE(other.IsCamera(saved));
    ExpectNear(other.eye, scene.eye.x, scene.eye.y, scene.eye.z, 0);

    // Any change, however small, is another camera.
    other.rx = std::nextafter(other.rx, 0.0);
    EXPECT_FALSE(other.IsCamera(saved));

    CScene3D copy;
    scene.culling = true;
    scene.shadowing = false;
    scene.SetViewport(NRECT(1, 2, 30, 40));
    copy.CopyCamera(scene);
    EXPECT_TRUE(copy.IsCamera(saved));
    EXPECT_FALSE(copy.culling);
    copy.CopySettings(scene);
    EXPECT_TRUE(copy.culling);
    EXPECT_FALSE(copy.shadowing);
    EXPECT_EQ(copy.viewRect, NRECT(0, 0, 640, 480));

    // Reset keeps the objects link and goes back to the standard view.
    copy.ResetCamera();
    ExpectNear(copy.eye, 0, 300, -519.6152422706632);
    EXPECT_EQ(copy.rz, 0.0);
    EXPECT_EQ(copy.angle, 90.0);
}

TEST(CScene3D, AxesOfAnEdgeAndAcrossIt)
{
    struct Case {
        CVector3D a, b;
        int32_t axis;
    };
    const Case cases[] = {
        { { 0, 0, 0 }, { -5, 1, 2 }, 0 },
        { { 1, 3, 0 }, { 2, -4, 2 }, 1 },
        { { 0, 0, 0 }, { 1, 1, 9 }, 2 },
        // Ties fall to z.
        { { 0, 0, 0 }, { 4, 4, 1 }, 2 },
        { { 0, 0, 0 }, { 0, 0, 0 }, 2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CScene3D::DominantAxis(c.a, c.b), c.axis);

    const int32_t third[3][3] = { { 1, 2, 1 }, { 2, 1, 0 }, { 1, 0, 1 } };
    for (int32_t i = 0; i < 3; ++i)
        for (int32_t j = 0; j < 3; ++j)
            EXPECT_EQ(CScene3D::ThirdAxis(i, j), third[i][j]) << i << ", " << j;
}

} // namespace
} // namespace kiln
