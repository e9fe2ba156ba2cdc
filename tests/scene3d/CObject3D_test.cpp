/*
 * Covers the scene object, which keeps a kind, the sizes for that kind, a placement and the
 * geometry made from them. The Make functions and SetModel set the kind and its data; solids are
 * built at once in the object's current colour, while a camera has no geometry of its own. Rebuild
 * makes the geometry fit the kind again, and CopyFrom carries a whole object across. Call order
 * matters, since colour and earlier geometry persist between calls.
 */
#include "scene3d/CObject3D.h"

#include <gtest/gtest.h>

#include <climits>
#include <numbers>

namespace kiln {
namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

TEST(CObject3D, StartsAsAnEmptyRedVisibleObject)
{
    const CObject3D o;
    EXPECT_EQ(o.kind, Object3DNone);
    EXPECT_EQ(o.color, 0xFFFF0000u);
    EXPECT_TRUE(o.visible);
    EXPECT_FALSE(o.billboard);
    EXPECT_FALSE(o.planeSize.stage);
    EXPECT_EQ(o.GetDivLong(), 1);
    EXPECT_EQ(o.GetDivShort(), 1);
    EXPECT_EQ(o.vertices.GetCount(), 0);
    EXPECT_TRUE(o.name.empty());
}

TEST(CObject3D, MakeBuildsTheSolidWithNormals)
{
    struct Case {
        const char* what;
        void (*make)(CObject3D&);
        TObject3DKind kind;
        int32_t vertices, faces;
    };
    const Case cases[] = {
        { "box", [](CObject3D& o) { o.MakeBox(100, 60, 40); }, Object3DBox, 8, 6 },
        { "plane", [](CObject3D& o) { o.MakePlane(200, 300, 1, 1); }, Object3DPlane, 4, 1 },
        { "roof", [](CObject3D& o) { o.MakeRoof(100, 30, 80, 0.25); }, Object3DRoof, 6, 5 },
        { "stairway", [](CObject3D& o) { o.MakeStairway(60, 20, 30, 3); }, Object3DStairway, 24, 6 },
        { "stairway of a file's count", [](CObject3D& o) { o.MakeStairway(60, 20, 30, INT_MAX); }, Object3DStairway,
            8 * 1024, 2 * 1024 },
        { "box from bounds", [](CObject3D& o) { o.MakeBoxFromBounds(-1, 3, 0, 5, 2, 9); }, Object3DBox, 8, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CObject3D o;
        // Set before the Make call, because the colour goes into the vertices as they are built.
        o.color = 0xFF00AA11;
        c.make(o);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.vertices.GetCount(), c.vertices);
        EXPECT_EQ(o.mesh.GetCount(), c.faces);
        EXPECT_EQ(o.vertices.At(0)->color, 0xFF00AA11u);
    }

    CObject3D stairs;
    stairs.MakeStairway(60, 20, 30, INT_MAX);
    // The stored step count is held as well, so the size agrees with the 8 * 1024 vertices.
    EXPECT_EQ(stairs.stairwaySize.n, 1024);
    CObject3D box;
    box.MakeBox(100, 60, 40);
    EXPECT_EQ(box.mesh.At(0)->normal.y, 1);
    // Bounds boxes leave the box size alone and get no normals.
    box.MakeBoxFromBounds(-1, 3, 0, 5, 2, 9);
    EXPECT_EQ(box.boxSize.x, 100);
    EXPECT_EQ(box.mesh.At(0)->normal.Length(), 0);
}

TEST(CObject3D, CamerasCarryNoGeometry)
{
    TCamera3D scene;
    scene.ax = 1;
    scene.ay = 2;
    scene.az = 3;
    scene.distance = 450;
    scene.rx = 0.1;
    scene.ry = -0.7;
    scene.rz = 0.05;
    scene.angle = 38;
    // True here so that the check below shows MakeCamera clearing it: a camera made from the
    // default one does not become a default itself.
    scene.defaultCamera = true;
    CObject3D o;
    o.MakeBox(10, 20, 30);
    o.MakeCamera(scene);
    EXPECT_EQ(o.kind, Object3DCamera);
    EXPECT_EQ(o.camera.ay, 2);
    EXPECT_EQ(o.camera.ry, -0.7);
    EXPECT_EQ(o.camera.angle, 38);
    EXPECT_FALSE(o.camera.defaultCamera);
    // MakeCamera leaves the box's eight vertices in place; they go with the Rebuild.
    EXPECT_EQ(o.vertices.GetCount(), 8);
    o.Rebuild();
    EXPECT_EQ(o.vertices.GetCount(), 0);
    EXPECT_EQ(o.mesh.GetCount(), 0);
}

// The extents are 5 along x (-2 to 3), 6 along y (1 to 7) and 6 along z (4 to 10); the scales
// expected below follow from these.
CVertices3D ModelVertices()
{
    CVertices3D v;
    v.AddVertex(-2, 1, 4);
    v.AddVertex(3, 7, 4);
    v.AddVertex(1, 3, 10);
    return v;
}

TEST(CObject3D, ModelsScaleToTheWantedSize)
{
    CMesh3D mesh;
    mesh.AddTriangle(0, 1, 2);
    CObject3D o;
    // A scale is the wanted size over the extent: 10 / 5 = 2, 3 / 6 = 0.5 and 12 / 6 = 2.
    o.SetModel(ModelVertices(), mesh, 10, 3, 12);
    EXPECT_EQ(o.kind, Object3DModel);
    EXPECT_EQ(o.modelInfo.minX, -2);
    EXPECT_EQ(o.modelInfo.maxY, 7);
    EXPECT_EQ(o.modelInfo.minZ, 4);
    EXPECT_DOUBLE_EQ(o.modelInfo.scaleX, 2);
    EXPECT_DOUBLE_EQ(o.modelInfo.scaleY, 0.5);
    EXPECT_DOUBLE_EQ(o.modelInfo.scaleZ, 2);
    // The new size is measured against the unscaled extents, not the last scaled size, so 5, 6 and
    // 6 give 1 on each axis.
    o.SetModelSize(5, 6, 6);
    EXPECT_DOUBLE_EQ(o.modelInfo.scaleX, 1);
    EXPECT_DOUBLE_EQ(o.modelInfo.scaleY, 1);
    EXPECT_DOUBLE_EQ(o.modelInfo.scaleZ, 1);
    EXPECT_EQ(o.mesh.GetCount(), 1);

    // Flat along y, and a model without vertices: no extent means scale 1.
    CVertices3D flat;
    flat.AddVertex(0, 2, 0);
    flat.AddVertex(4, 2, 8);
    CObject3D f;
    f.SetModel(flat, CMesh3D(), 8, 5, 4);
    EXPECT_DOUBLE_EQ(f.modelInfo.scaleX, 2);
    EXPECT_DOUBLE_EQ(f.modelInfo.scaleY, 1);
    EXPECT_DOUBLE_EQ(f.modelInfo.scaleZ, 0.5);
    CObject3D e;
    // A real model goes in first, so that the empty one has to reset old bounds to 0 and scales to
    // 1.
    e.SetModel(ModelVertices(), mesh, 10, 3, 12);
    e.SetModel(CVertices3D(), CMesh3D(), 8, 5, 4);
    EXPECT_EQ(e.modelInfo.minX, 0);
    EXPECT_EQ(e.modelInfo.maxZ, 0);
    EXPECT_EQ(e.modelInfo.scaleX, 1);
    EXPECT_EQ(e.modelInfo.scaleZ, 1);
    EXPECT_EQ(e.kind, Object3DModel);
}

TEST(CObject3D, DropToGroundPutsTheLowestCornerAtTheHeight)
{
    struct Case {
        const char* what;
        void (*make)(CObject3D&);
        double height;
        double py;
    };
    // py becomes the height less the lowest y of the turned and scaled object, so the old value of
    // 7.25 is replaced, not added to. Without faces, or for a camera, it stays at 7.25.
    const Case cases[] = {
        { "standing box", [](CObject3D& o) { o.MakeBox(100, 100, 100); }, 0, 0 },
        { "box turned about x",
            [](CObject3D& o) {
                // The quarter turn brings z, from -50 to 50, upright, so the lowest corner is at
                // -50.
                o.MakeBox(100, 100, 100);
                o.rx = kHalfPi;
            },
            0, 50 },
        { "box on a shelf", [](CObject3D& o) { o.MakeBox(80, 30, 60); }, 25, 25 },
        { "box upside down",
            [](CObject3D& o) {
                // A box stands on y = 0, so the half turn puts its height of 30 below that: 10 +
                // 30 = 40.
                o.MakeBox(80, 30, 60);
                o.rx = std::numbers::pi;
            },
            10, 40 },
        // Scaled by 0.5 on y: the lowest y, 1, becomes 0.5.
        { "model scaled",
            [](CObject3D& o) {
                CMesh3D m;
                m.AddTriangle(0, 1, 2);
                o.SetModel(ModelVertices(), m, 10, 3, 12);
            },
            0, -0.5 },
        { "no faces", [](CObject3D& o) { o.SetModel(ModelVertices(), CMesh3D(), 10, 3, 12); }, 0, 7.25 },
        { "camera", [](CObject3D& o) { o.MakeCamera(TCamera3D()); }, 0, 7.25 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CObject3D o;
        o.px = 3;
        o.py = 7.25;
        c.make(o);
        o.DropToGround(c.height);
        EXPECT_NEAR(o.py, c.py, 1e-9);
        EXPECT_EQ(o.px, 3);
    }
}

TEST(CObject3D, CopyFromTakesEverythingAndRebuilds)
{
    CObject3D src;
    src.color = 0xFF102030;
    src.MakeRoof(90, 40, 70, 0.3);
    src.name = "Roof3";
    src.px = 1;
    src.py = 2;
    src.pz = 3;
    src.rx = 0.4;
    src.ry = 0.5;
    src.rz = 0.6;
    src.billboard = true;
    src.visible = false;
    src.SetDivLong(7);
    src.SetDivShort(3);
    CObject3D dst;
    // Starts as a box, so that geometry left over from the old kind would be noticed.
    dst.MakeBox(5, 5, 5);
    dst.CopyFrom(&src);
    EXPECT_EQ(dst.kind, Object3DRoof);
    EXPECT_EQ(dst.roofSize.m, 0.3);
    EXPECT_EQ(dst.name, "Roof3");
    EXPECT_EQ(dst.pz, 3);
    EXPECT_EQ(dst.rx, 0.4);
    EXPECT_EQ(dst.rz, 0.6);
    EXPECT_TRUE(dst.billboard);
    EXPECT_FALSE(dst.visible);
    EXPECT_EQ(dst.GetDivLong(), 7);
    EXPECT_EQ(dst.GetDivShort(), 3);
    EXPECT_EQ(dst.vertices.GetCount(), 6);
    EXPECT_EQ(dst.vertices.At(0)->color, 0xFF102030u);
    // The ridge follows from the copied sizes: (0.5 - 0.3) * 70 = 14.
    EXPECT_EQ(dst.vertices.At(0)->z, (0.5 - 0.3) * 70);

    CMesh3D tri;
    tri.AddTriangle(2, 1, 0);
    CObject3D model;
    model.SetModel(ModelVertices(), tri, 10, 3, 12);
    // Size parameters can't recreate a model, so its vertices and faces have to be copied
    // themselves.
    dst.CopyFrom(&model);
    EXPECT_EQ(dst.kind, Object3DModel);
    EXPECT_EQ(dst.vertices.GetCount(), 3);
    EXPECT_EQ(dst.mesh.At(0)->idx0, 2);
    EXPECT_DOUBLE_EQ(dst.modelInfo.scaleY, 0.5);

    // A null source leaves the object as it is.
    dst.CopyFrom(nullptr);
    EXPECT_EQ(dst.kind, Object3DModel);
}

TEST(CObject3D, DivisionsStayInTheEditorsRange)
{
    // Values below 1 become 1 and values above 1024 become 1024.
    const struct {
        int32_t set, got;
    } cases[] = { { 0, 1 }, { -5, 1 }, { 17, 17 }, { 1024, 1024 }, { 1025, 1024 }, { INT_MAX, 1024 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        CObject3D o;
        o.SetDivLong(c.set);
        // In one case the short side gets 4 instead of 17, which shows that the two are stored
        // apart.
        o.SetDivShort(c.set == 17 ? 4 : c.set);
        EXPECT_EQ(o.GetDivLong(), c.got);
        EXPECT_EQ(o.GetDivShort(), c.set == 17 ? 4 : c.got);
    }
}

TEST(CObject3D, StageAndMovable)
{
    struct Case {
        const char* what;
        void (*make)(CObject3D&);
        bool stage, movable;
    };
    // A stage needs both the flag and the plane kind; the flag alone doesn't make a box one.
    // Stages and cameras count as not movable, though a camera is not a stage.
    const Case cases[] = {
        { "stage plane",
            [](CObject3D& o) {
                o.MakePlane(500, 500, 1, 1);
                o.planeSize.stage = true;
            },
            true, false },
        { "plain plane", [](CObject3D& o) { o.MakePlane(500, 500, 1, 1); }, false, true },
        { "stage flag on a box",
            [](CObject3D& o) {
                o.planeSize.stage = true;
                o.MakeBox(1, 2, 3);
            },
            false, true },
        { "camera", [](CObject3D& o) { o.MakeCamera(TCamera3D()); }, false, false },
        { "roof", [](CObject3D& o) { o.MakeRoof(1, 2, 3, 0.5); }, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CObject3D o;
        c.make(o);
        EXPECT_EQ(o.IsStage(), c.stage);
        EXPECT_EQ(o.IsNotStage(), !c.stage);
        EXPECT_EQ(o.IsMovable(), c.movable);
    }
    CObject3D o;
    // Moves add up: x ends at 4 + 1 = 5 and z at -6 + 1 = -5.
    o.MoveXZ(4, -6);
    o.MoveY(2.5);
    o.MoveXZ(1, 1);
    EXPECT_EQ(o.px, 5);
    EXPECT_EQ(o.py, 2.5);
    EXPECT_EQ(o.pz, -5);
}

} // namespace
} // namespace kiln
