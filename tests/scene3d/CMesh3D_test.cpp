/*
 * Pins down the geometry of the built-in solids and the operations on vertex and face lists. A
 * mesh holds its faces as indices into a separate vertex list, so the two builder calls for a
 * solid must get the same counts. ComputeNormals then reads the corners through those indices. The
 * expected values also fix the order of corners and faces, so reordering a builder breaks tests
 * even when the shape stays the same.
 */
#include "scene3d/CMesh3D.h"
#include "scene3d/CVertices3D.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace kiln {
namespace {

constexpr uint32_t kColor = 0xFF3366CC;

struct Solid {
    CVertices3D vertices;
    CMesh3D mesh;
};

Solid Box()
{
    Solid s;
    s.vertices.BuildBox(100, 60, 40, kColor);
    s.mesh.BuildBoxFaces();
    return s;
}

Solid Roof(double m)
{
    Solid s;
    s.vertices.BuildRoof(100, 30, 80, m, kColor);
    s.mesh.BuildRoofFaces();
    return s;
}

// n goes to both builders as it is, so each has to hold an out-of-range count to the same limit,
// or faces would point at vertices that don't exist.
Solid Stairway(int32_t n)
{
    Solid s;
    s.vertices.BuildStairway(60, 20, 30, n, kColor);
    s.mesh.BuildStairwayFaces(n);
    return s;
}

Solid Plane(double x, double z, int32_t divX = 1, int32_t divZ = 1)
{
    Solid s;
    s.vertices.BuildPlane(x, z, divX, divZ, kColor);
    s.mesh.BuildPlaneFaces(divX, divZ);
    return s;
}

void ExpectNear(const CVector3D& v, const CVector3D& e)
{
    EXPECT_NEAR(v.x, e.x, 1e-12);
    EXPECT_NEAR(v.y, e.y, 1e-12);
    EXPECT_NEAR(v.z, e.z, 1e-12);
}

TEST(CMesh3D, EveryFaceOfTheSolidsPointsOutward)
{
    struct Case {
        const char* what;
        Solid solid;
        std::vector<CVector3D> normals;
    };
    // Roof 100 x 30 x 80 with the ridge centred: each slope rises 30 over 40;
    // with the ridge over the front eave the back slope rises 30 over 80.
    const double kBackSlope = std::sqrt(80.0 * 80.0 + 30.0 * 30.0);
    // Normals are listed in face order. A slope of the centred roof runs 40 along z and rises 30,
    // a length of 50, so its normal has y = 40 / 50 and z = 30 / 50, negative at the back.
    const Case cases[] = {
        { "box", Box(), { { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, -1 }, { -1, 0, 0 }, { 0, 0, 1 }, { 0, -1, 0 } } },
        { "roof", Roof(0.5), { { 0, 0.8, -0.6 }, { 0, -1, 0 }, { 0, 0.8, 0.6 }, { -1, 0, 0 }, { 1, 0, 0 } } },
        { "roof ridge over the front eave", Roof(0.0),
            { { 0, 80 / kBackSlope, -30 / kBackSlope }, { 0, -1, 0 }, { 0, 0, 1 }, { -1, 0, 0 }, { 1, 0, 0 } } },
        { "stairway", Stairway(2), { { 0, 0, -1 }, { 0, 1, 0 }, { 0, 0, -1 }, { 0, 1, 0 } } },
        { "plane faces down", Plane(200, 200), { { 0, -1, 0 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, since the table is const and ComputeNormals writes to the mesh.
        Solid s = c.solid;
        s.mesh.ComputeNormals(s.vertices);
        ASSERT_EQ(s.mesh.GetCount(), static_cast<int32_t>(c.normals.size()));
        for (int32_t i = 0; i < s.mesh.GetCount(); ++i) {
            SCOPED_TRACE(i);
            ExpectNear(s.mesh.At(i)->normal, c.normals[i]);
        }
    }
}

TEST(CVertices3D, BuildersPlaceTheCornersAndFaces)
{
    const Solid plane = Plane(200, 200);
    ASSERT_EQ(plane.vertices.GetCount(), 4);
    const CFace3D* quad = plane.mesh.At(0);
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->num, 4);
    // The corners go round the edge while the vertices are stored in rows, hence 3 before 2.
    EXPECT_EQ(
        std::vector<int32_t>({ quad->idx0, quad->idx1, quad->idx2, quad->idx3 }), std::vector<int32_t>({ 0, 1, 3, 2 }));
    EXPECT_EQ(plane.vertices.At(1)->x, 100);
    EXPECT_EQ(plane.vertices.At(1)->z, -100);
    EXPECT_EQ(plane.vertices.At(2)->x, -100);
    EXPECT_EQ(plane.vertices.At(2)->z, 100);
    EXPECT_EQ(plane.vertices.At(3)->color, kColor);

    // A 2 x 3 grid: rows run along z, and the quads follow the rows.
    const Solid grid = Plane(60, 90, 2, 3);
    // 2 x 3 cells need 3 x 4 vertices. Vertex 4 is the middle of the second row, at z = -45 + 30 =
    // -15. Quad 4 opens the third row, so it starts at vertex 6 and its opposite corner is 6 + 3 +
    // 1 = 10.
    EXPECT_EQ(grid.vertices.GetCount(), 12);
    EXPECT_EQ(grid.mesh.GetCount(), 6);
    EXPECT_EQ(grid.vertices.At(4)->x, 0);
    EXPECT_EQ(grid.vertices.At(4)->z, -15);
    EXPECT_EQ(grid.mesh.At(4)->idx0, 6);
    EXPECT_EQ(grid.mesh.At(4)->idx2, 10);

    Solid stairs;
    stairs.vertices.BuildStairway(60, 20, 20, 5, kColor);
    stairs.mesh.BuildStairwayFaces(5);
    // Each step has eight vertices and two faces, riser then tread. Face 9 is the top tread, 5 x
    // 20 = 100 high and reaching from z = 80 to 100.
    EXPECT_EQ(stairs.vertices.GetCount(), 40);
    EXPECT_EQ(stairs.mesh.GetCount(), 10);
    const CFace3D* tread = stairs.mesh.At(9);
    for (int32_t idx : { tread->idx0, tread->idx1, tread->idx2, tread->idx3 })
        EXPECT_EQ(stairs.vertices.At(idx)->y, 100);
    double minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    stairs.vertices.GetBounds(minX, maxX, minY, maxY, minZ, maxZ);
    EXPECT_EQ(minZ, 0);
    EXPECT_EQ(maxZ, 100);
    EXPECT_EQ(stairs.vertices.At(tread->idx0)->z, 100);
    EXPECT_EQ(stairs.vertices.At(tread->idx2)->z, 80);

    const Solid roof = Roof(0.5);
    // The ridge lies at z = (0.5 - m) * 80, which gives 0, 40 and -40 for the three roofs.
    EXPECT_EQ(roof.vertices.At(0)->z, 0);
    EXPECT_EQ(roof.vertices.At(1)->y, 30);
    EXPECT_EQ(Roof(0.0).vertices.At(0)->z, 40);
    EXPECT_EQ(Roof(1.0).vertices.At(1)->z, -40);

    CVertices3D bounds;
    // The arguments are min and max for x, y and z in turn. Corner 0 is at min x, max y, max z,
    // and corner 6 is diagonally opposite.
    bounds.BuildBoxFromBounds(-1, 2, 3, 7, -5, 11, kColor);
    EXPECT_EQ(bounds.At(0)->x, -1);
    EXPECT_EQ(bounds.At(0)->y, 7);
    EXPECT_EQ(bounds.At(0)->z, 11);
    EXPECT_EQ(bounds.At(6)->x, 2);
    EXPECT_EQ(bounds.At(6)->y, 3);
    EXPECT_EQ(bounds.At(6)->z, -5);
}

TEST(CVertices3D, CountsFromAFileAreHeld)
{
    struct Case {
        const char* what;
        Solid solid;
        int32_t vertices;
        int32_t faces;
    };
    // Step counts are held to 0..1024 and plane divisions to 1..1024, so a plane keeps at least
    // one quad. With 1024 by 1 divisions it has 1025 x 2 vertices.
    const Case cases[] = {
        { "no steps", Stairway(0), 0, 0 },
        { "negative steps", Stairway(-7), 0, 0 },
        { "steps beyond the editor's range", Stairway(INT_MAX), 8 * 1024, 2 * 1024 },
        { "no divisions", Plane(50, 70, 0, -3), 4, 1 },
        { "divisions beyond the editor's range", Plane(50, 70, INT_MAX, 1), 2 * 1025, 1024 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.solid.vertices.GetCount(), c.vertices);
        EXPECT_EQ(c.solid.mesh.GetCount(), c.faces);
    }
    EXPECT_EQ(Stairway(0).vertices.largestAxis, -1);
    EXPECT_EQ(Stairway(0).vertices.smallestAxis, -1);
    EXPECT_EQ(Stairway(0).vertices.flatAxis, -1);
}

TEST(CVertices3D, UpdateAxesNamesTheLargestSmallestAndFlatAxis)
{
    struct Case {
        const char* what;
        std::function<void(CVertices3D&)> build;
        int32_t largest, smallest, flat;
    };
    // -1 means that no single axis qualifies: the cube ties for largest and smallest, and the
    // square plane ties for largest while y, with no extent, is both smallest and flat.
    const Case cases[] = {
        { "cube", [](CVertices3D& v) { v.BuildBox(100, 100, 100, kColor); }, -1, -1, -1 },
        { "plane 200 x 273", [](CVertices3D& v) { v.BuildPlane(200, 273, 1, 1, kColor); }, 2, 1, 1 },
        { "plane 200 x 200", [](CVertices3D& v) { v.BuildPlane(200, 200, 1, 1, kColor); }, -1, 1, 1 },
        { "box 30 x 90 x 50", [](CVertices3D& v) { v.BuildBox(30, 90, 50, kColor); }, 1, 0, -1 },
        { "flat along x and z, z wins", [](CVertices3D& v) { v.BuildBoxFromBounds(4, 4, 0, 9, 2, 2, kColor); }, 1, -1,
            2 },
        { "empty", [](CVertices3D& v) { v.Clear(); }, -1, -1, -1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CVertices3D v;
        // 5 is no axis, so a value the builder fails to write shows up. Clear has to reset the
        // axes too.
        v.largestAxis = v.smallestAxis = v.flatAxis = 5;
        c.build(v);
        EXPECT_EQ(v.largestAxis, c.largest);
        EXPECT_EQ(v.smallestAxis, c.smallest);
        EXPECT_EQ(v.flatAxis, c.flat);
    }
}

TEST(CVertices3D, MirrorAndRotate)
{
    CVertices3D v;
    v.AddVertex(1, 2, 3);
    v.AddVertex(-4, 7, 5);
    v.AddVertex(6, -1, 9);
    // Each value becomes min + max - value, so x = -4 turns into -4 + 6 + 4 = 6 and x = 1 stays 1.
    // The range itself doesn't change, which is why the second call restores the points.
    v.Mirror(true, false, true);
    // x in -4..6 and z in 3..9: each mirrored inside its own range.
    EXPECT_EQ(v.At(0)->x, 1);
    EXPECT_EQ(v.At(1)->x, 6);
    EXPECT_EQ(v.At(2)->x, -4);
    EXPECT_EQ(v.At(0)->y, 2);
    EXPECT_EQ(v.At(0)->z, 9);
    EXPECT_EQ(v.At(2)->z, 3);
    v.Mirror(true, false, true);
    EXPECT_EQ(v.At(1)->x, -4);
    EXPECT_EQ(v.At(1)->z, 5);
    EXPECT_EQ(v.At(2)->z, 9);

    struct Case {
        bool ax, ay, az;
        double x, y, z;
    };
    // About x, (y, z) becomes (-z, y); about y, (x, z) becomes (-z, x); about z, (x, y) becomes
    // (-y, x). Order matters: y before x would give (-3, -1, 2) in the last case.
    const Case cases[] = {
        { true, false, false, 1, -3, 2 },
        { false, true, false, -3, 2, 1 },
        { false, false, true, -2, 1, 3 },
        // x first, then y: (1, 2, 3) -> (1, -3, 2) -> (-2, -3, 1).
        { true, true, false, -2, -3, 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << c.ay << c.az);
        CVertices3D r;
        r.AddVertex(1, 2, 3);
        r.Rotate90(c.ax, c.ay, c.az);
        EXPECT_NEAR(r.At(0)->x, c.x, 1e-12);
        EXPECT_NEAR(r.At(0)->y, c.y, 1e-12);
        EXPECT_NEAR(r.At(0)->z, c.z, 1e-12);
    }
}

TEST(CVertices3D, VerticesAndChecks)
{
    CVertices3D v;
    const CVertex3D* a = v.AddVertex(0, 3, -4);
    EXPECT_EQ(a->color, 0xFF808080u);
    // The normal is the vertex's own direction from the origin, (0, 3, -4) / 5.
    EXPECT_DOUBLE_EQ(a->ny, 0.6);
    EXPECT_DOUBLE_EQ(a->nz, -0.8);
    // The origin has no direction; nx must be 0, not the result of 0 / 0.
    EXPECT_EQ(v.AddVertex(0, 0, 0)->nx, 0);
    EXPECT_EQ(CVertex3D().color, 0xFF000000u);
    EXPECT_EQ(v.At(-1), nullptr);
    EXPECT_EQ(v.At(2), nullptr);

    double minX = -9, maxX = 9, minY = -9, maxY = 9, minZ = -9, maxZ = 9;
    // Without vertices GetBounds leaves its arguments alone, so callers have to give them starting
    // values.
    CVertices3D().GetBounds(minX, maxX, minY, maxY, minZ, maxZ);
    EXPECT_EQ(minX, -9);
    EXPECT_EQ(maxZ, 9);

    CVertices3D copy;
    copy.AddVertex(5, 5, 5);
    copy.CopyFrom(Box().vertices);
    EXPECT_EQ(copy.GetCount(), 8);
    EXPECT_EQ(copy.At(0)->x, -50);
    EXPECT_EQ(copy.largestAxis, 0);
    EXPECT_EQ(copy.smallestAxis, 2);
    // Copying onto itself must not empty the list before reading it.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.GetCount(), 8);
    EXPECT_EQ(copy.At(7)->z, -20);

    CMesh3D m;
    m.AddTriangle(0, 2, 4);
    m.AddQuad(0, 1, 2, 3);
    // Flipping reverses the winding. The triangle swaps its ends, while the quad keeps its first
    // corner and swaps the second and fourth.
    m.FlipFaces();
    EXPECT_EQ(std::vector<int32_t>({ m.At(0)->idx0, m.At(0)->idx1, m.At(0)->idx2 }), std::vector<int32_t>({ 4, 2, 0 }));
    EXPECT_EQ(std::vector<int32_t>({ m.At(1)->idx0, m.At(1)->idx1, m.At(1)->idx2, m.At(1)->idx3 }),
        std::vector<int32_t>({ 0, 3, 2, 1 }));
    EXPECT_EQ(m.At(2), nullptr);
    EXPECT_EQ(m.At(-1), nullptr);

    // A degenerate face keeps a zero normal.
    CVertices3D line;
    line.AddVertex(0, 0, 0);
    line.AddVertex(1, 1, 1);
    line.AddVertex(2, 2, 2);
    CMesh3D flat;
    flat.AddTriangle(0, 1, 2);
    flat.ComputeNormals(line);
    EXPECT_EQ(flat.At(0)->normal.Length(), 0);
}

} // namespace
} // namespace kiln
