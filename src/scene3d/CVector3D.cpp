/*
 * Supplies the vector's cross product, length and rotations, and builds a triangle's normal from
 * two of its edges.
 */
#include "scene3d/CVector3D.h"

#include "scene3d/CMatrix3D.h"

#include <cmath>

namespace kiln {

CVector3D CVector3D::Cross(const CVector3D& a, const CVector3D& b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

double CVector3D::Length() const
{
    const double sum = x * x + y * y + z * z;
    return sum != 0.0 ? std::sqrt(sum) : 0.0;
}

void CVector3D::Normalize(double length)
{
    const double current = Length();
    if (current != 0.0)
        Scale(length / current);
}

void CVector3D::RotateX(double angle)
{
    *this = CMatrix3D::TransformVector(CMatrix3D::RotationX(angle), *this);
}

void CVector3D::RotateY(double angle)
{
    *this = CMatrix3D::TransformVector(CMatrix3D::RotationY(angle), *this);
}

CVector3D TriangleNormal(const CVector3D& p0, const CVector3D& p1, const CVector3D& p2)
{
    // Corners (0,0,0), (1,0,0), (0,1,0) give the edges (1,0,0) and (-1,1,0), whose cross product
    // is (0,0,1). Its length is twice the triangle's area.
    CVector3D a = p1;
    a.Sub(p0);
    CVector3D b = p2;
    b.Sub(p1);
    return CVector3D::Cross(a, b);
}

} // namespace kiln
