#include "scene3d/CMatrix3D.h"
#include "scene3d/CVector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kiln {
namespace {

constexpr double kHalfPi = std::numbers::pi / 2;

void ExpectNear(const CVector3D& v, double x, double y, double z)
{
    EXPECT_NEAR(v.x, x, 1e-12);
    EXPECT_NEAR(v.y, y, 1e-12);
    EXPECT_NEAR(v.z, z, 1e-12);
}

struct PointCase {
    const char* what;
    CMatrix3D matrix;
    CVector3D in;
    CVector3D out;
};

TEST(CMatrix3D, TakesPointsWhereTheRowVectorConventionPutsThem)
{
    const CVector3D pos { 10.0, -3.0, 7.5 };
    const PointCase cases[] = {
        { "rotate x, z to y", CMatrix3D::RotationX(kHalfPi), { 0, 0, 1 }, { 0, 1, 0 } },
        { "rotate x, y to -z", CMatrix3D::RotationX(kHalfPi), { 0, 1, 0 }, { 0, 0, -1 } },
        { "rotate y, z to -x", CMatrix3D::RotationY(kHalfPi), { 0, 0, 1 }, { -1, 0, 0 } },
        { "rotate y, x to z", CMatrix3D::RotationY(kHalfPi), { 1, 0, 0 }, { 0, 0, 1 } },
        { "model turned about z", CMatrix3D::ModelMatrix({ 10, 0, 0 }, 0, 0, kHalfPi), { 1, 0, 0 }, { 10, -1, 0 } },
        { "model scaled", CMatrix3D::ModelMatrixScaled(pos, 0, 0, 0, 2, 1, 1), { 1, 1, 1 }, { 12, -2, 8.5 } },
        { "scale before turning", CMatrix3D::ModelMatrixScaled(pos, 0, kHalfPi, 0, 2, 3, 4), { 1, 1, 1 },
            { 10 - 4, -3 + 3, 7.5 + 2 } },
        // rx turns z onto y, so rz then turns about the vertical.
        { "own z axis after rx", CMatrix3D::ModelMatrix({ 0, 0, 0 }, kHalfPi, 0, kHalfPi), { 1, 0, 0 }, { 0, 0, 1 } },
        { "translation", CMatrix3D::Translation(4, 5, -6), { 1, 2, 3 }, { 5, 7, -3 } },
        { "flatten", CMatrix3D::FlattenY(), { 3, 7, -2 }, { 3, 0, -2 } },
        { "product applies left first",
            CMatrix3D::Multiply(CMatrix3D::Translation(0, 0, 1), CMatrix3D::RotationX(kHalfPi)), { 0, 0, 0 },
            { 0, 1, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(CMatrix3D::TransformPoint(c.matrix, c.in), c.out.x, c.out.y, c.out.z);
    }
}

TEST(CMatrix3D, TransformVectorIgnoresTheTranslation)
{
    const CMatrix3D m = CMatrix3D::Multiply(CMatrix3D::Scaling(2, 3, 5), CMatrix3D::Translation(100, 200, 300));
    ExpectNear(CMatrix3D::TransformVector(m, { 1, -1, 2 }), 2, -3, 10);
}

TEST(CMatrix3D, AxisRotationMatchesTheFixedRotations)
{
    const CMatrix3D aboutX = CMatrix3D::AxisRotation(1, 0, 0, 0.3);
    const CMatrix3D aboutY = CMatrix3D::AxisRotation(0, 1, 0, 0.3);
    const CVector3D p { 1.5, -2.0, 0.25 };
    const CVector3D x = CMatrix3D::TransformPoint(CMatrix3D::RotationX(0.3), p);
    const CVector3D y = CMatrix3D::TransformPoint(CMatrix3D::RotationY(0.3), p);
    const CVector3D ax = CMatrix3D::TransformPoint(aboutX, p);
    const CVector3D ay = CMatrix3D::TransformPoint(aboutY, p);
    ExpectNear(ax, x.x, x.y, x.z);
    ExpectNear(ay, y.x, y.y, y.z);
}

// About a tilted axis every element of the matrix counts: an axis-aligned
// axis leaves two of its three components zero, so a swapped or mis-signed
// off-diagonal term goes unseen. The expectation is Rodrigues' formula for a
// row vector, which turns the other way from a column vector's: p becomes
// p cos t - (k x p) sin t + k (k . p)(1 - cos t).
TEST(CMatrix3D, AxisRotationAboutATiltedAxisFollowsRodrigues)
{
    const CVector3D k { 2.0 / 7.0, 3.0 / 7.0, 6.0 / 7.0 }; // unit length, no two components alike
    for (const double t : { 0.7, -1.9 }) {
        const CMatrix3D m = CMatrix3D::AxisRotation(k.x, k.y, k.z, t);
        for (const CVector3D p : { CVector3D { 1.5, -2.0, 0.25 }, CVector3D { -0.5, 4.0, 3.0 } }) {
            const double dot = k.x * p.x + k.y * p.y + k.z * p.z;
            const CVector3D cross { k.y * p.z - k.z * p.y, k.z * p.x - k.x * p.z, k.x * p.y - k.y * p.x };
            const double co = std::cos(t), si = std::sin(t), h = 1.0 - co;
            ExpectNear(CMatrix3D::TransformPoint(m, p), p.x * co - cross.x * si + k.x * dot * h,
                p.y * co - cross.y * si + k.y * dot * h, p.z * co - cross.z * si + k.z * dot * h);
        }
        // The axis itself stays put.
        ExpectNear(CMatrix3D::TransformPoint(m, k), k.x, k.y, k.z);
    }
}

// An object turned about x and y and then about its own tilted z axis: the
// last turn keeps the turned z axis and turns the turned x axis within the
// object's plane, the way a turn about z by rz turns an unturned object.
TEST(CMatrix3D, ModelMatrixTurnsAboutTheObjectsOwnTiltedZAxis)
{
    const double rx = 0.4, ry = -0.9, rz = 0.6;
    const CMatrix3D turn = CMatrix3D::Multiply(CMatrix3D::RotationX(rx), CMatrix3D::RotationY(ry));
    const CMatrix3D model = CMatrix3D::ModelMatrix({ 3, -5, 8 }, rx, ry, rz);
    const CVector3D z = CMatrix3D::TransformPoint(turn, { 0, 0, 1 });
    const CVector3D x = CMatrix3D::TransformPoint(turn, { 1, 0, 0 });
    const CVector3D y = CMatrix3D::TransformPoint(turn, { 0, 1, 0 });
    ExpectNear(CMatrix3D::TransformVector(model, { 0, 0, 1 }), z.x, z.y, z.z);
    // Unturned, (1, 0, 0) about z by rz goes to (cos rz, -sin rz, 0).
    ExpectNear(CMatrix3D::TransformVector(model, { 1, 0, 0 }), x.x * std::cos(rz) - y.x * std::sin(rz),
        x.y * std::cos(rz) - y.y * std::sin(rz), x.z * std::cos(rz) - y.z * std::sin(rz));
    ExpectNear(CMatrix3D::TransformPoint(model, { 0, 0, 0 }), 3, -5, 8);
}

TEST(CVector3D, Arithmetic)
{
    CVector3D v { 3, 4, 0 };
    v.Normalize(1.0);
    ExpectNear(v, 0.6, 0.8, 0);
    CVector3D zero;
    zero.Normalize(1.0);
    ExpectNear(zero, 0, 0, 0);
    EXPECT_EQ(zero.Length(), 0.0);
    EXPECT_DOUBLE_EQ(CVector3D(2, -3, 6).Length(), 7.0);

    ExpectNear(CVector3D::Cross({ 1, 0, 0 }, { 0, 1, 0 }), 0, 0, 1);
    ExpectNear(CVector3D::Cross({ 1, 2, 3 }, { -4, 5, 7 }), 2 * 7 - 3 * 5, 3 * -4 - 1 * 7, 1 * 5 - 2 * -4);
    ExpectNear(TriangleNormal({ 0, 0, 0 }, { 1, 0, 0 }, { 1, 1, 0 }), 0, 0, 1);
    // Edges are taken from p1, so a moved p0 changes only the first edge.
    ExpectNear(TriangleNormal({ 5, 0, 0 }, { 1, 0, 0 }, { 1, 0, 2 }), 0, 8, 0);

    CVector3D r { 0, 0, 1 };
    r.RotateX(kHalfPi);
    ExpectNear(r, 0, 1, 0);
    r.Set(0, 0, 1);
    r.RotateY(kHalfPi);
    ExpectNear(r, -1, 0, 0);

    CVector3D a { 1, 2, 3 };
    a.Add({ 10, 20, 30 });
    a.Sub({ 1, 1, 1 });
    a.Scale(0.5);
    ExpectNear(a, 5, 10.5, 16);
}

} // namespace
} // namespace kiln
