/*
 * Builds the elementary 4 x 4 transforms and combines them into the matrix that places an object
 * in the scene. Since points are row vectors, the left factor of Multiply acts first, and reading
 * a row of a matrix shows where that axis goes. The functions are static and return new matrices,
 * so no state is shared.
 */
#include "scene3d/CMatrix3D.h"

#include <cmath>

namespace kiln {

CMatrix3D CMatrix3D::Identity()
{
    CMatrix3D r;
    for (int i = 0; i < 4; ++i)
        r.m[i][i] = 1.0;
    return r;
}

CMatrix3D CMatrix3D::Translation(double x, double y, double z)
{
    CMatrix3D r = Identity();
    r.m[3][0] = x;
    r.m[3][1] = y;
    r.m[3][2] = z;
    return r;
}

CMatrix3D CMatrix3D::Scaling(double sx, double sy, double sz)
{
    CMatrix3D r = Identity();
    r.m[0][0] = sx;
    r.m[1][1] = sy;
    r.m[2][2] = sz;
    return r;
}

// A positive angle turns +y towards -z: at a quarter turn row 1 becomes (0, 0, -1). AxisRotation
// about (1, 0, 0) gives the same signs, so change them together.
CMatrix3D CMatrix3D::RotationX(double t)
{
    CMatrix3D r = Identity();
    const double c = std::cos(t);
    const double s = std::sin(t);
    r.m[1][1] = c;
    r.m[1][2] = -s;
    r.m[2][1] = s;
    r.m[2][2] = c;
    return r;
}

CMatrix3D CMatrix3D::RotationY(double t)
{
    CMatrix3D r = Identity();
    const double c = std::cos(t);
    const double s = std::sin(t);
    r.m[0][0] = c;
    r.m[0][2] = s;
    r.m[2][0] = -s;
    r.m[2][2] = c;
    return r;
}

// The axis must have length 1, or the result also stretches. For a half turn about (0, 0, 1),
// m[2][2] is -1 + 1 * 2 = 1; with (0, 0, 2) it would be -1 + 4 * 2 = 7.
CMatrix3D CMatrix3D::AxisRotation(double a, double b, double c, double t)
{
    const double co = std::cos(t);
    const double si = std::sin(t);
    const double h = 1.0 - co;
    CMatrix3D r;
    r.m[0][0] = co + a * a * h;
    r.m[0][1] = h * a * b - c * si;
    r.m[0][2] = h * a * c + b * si;
    r.m[1][0] = h * a * b + c * si;
    r.m[1][1] = co + b * b * h;
    r.m[1][2] = h * b * c - a * si;
    r.m[2][0] = h * a * c - b * si;
    r.m[2][1] = h * b * c + a * si;
    r.m[2][2] = co + c * c * h;
    r.m[3][3] = 1.0;
    return r;
}

CMatrix3D CMatrix3D::Multiply(const CMatrix3D& a, const CMatrix3D& b)
{
    CMatrix3D r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Column 3 is ignored and there is no divide by w, so a perspective matrix would give wrong
// points.
CVector3D CMatrix3D::TransformPoint(const CMatrix3D& mat, const CVector3D& p)
{
    const auto& m = mat.m;
    return { p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0],
        p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1],
        p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2] };
}

// Leaves out row 3, so a direction is turned and scaled but not moved.
CVector3D CMatrix3D::TransformVector(const CMatrix3D& mat, const CVector3D& v)
{
    const auto& m = mat.m;
    return { v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0], v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1],
        v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] };
}

CMatrix3D CMatrix3D::FlattenY()
{
    CMatrix3D r = Identity();
    r.m[1][1] = 0.0;
    return r;
}

CMatrix3D CMatrix3D::ModelMatrix(const CVector3D& position, double rx, double ry, double rz)
{
    return ModelMatrixScaled(position, rx, ry, rz, 1.0, 1.0, 1.0);
}

CMatrix3D CMatrix3D::ModelMatrixScaled(
    const CVector3D& position, double rx, double ry, double rz, double sx, double sy, double sz)
{
    const CMatrix3D turn = Multiply(RotationX(rx), RotationY(ry));
    // The turn has no translation and keeps lengths, so this is the object's z axis after both
    // turns, still of length 1 as AxisRotation needs.
    const CVector3D axis = TransformPoint(turn, { 0.0, 0.0, 1.0 });
    CMatrix3D r = Multiply(turn, AxisRotation(axis.x, axis.y, axis.z, rz));
    r = Multiply(r, Translation(position.x, position.y, position.z));
    // As the left factor, the scale acts along the object's own axes and leaves the position
    // alone: with no turns, sx 2 and position x 10, the point x 1 lands at 12, not 22.
    return Multiply(Scaling(sx, sy, sz), r);
}

} // namespace kiln
