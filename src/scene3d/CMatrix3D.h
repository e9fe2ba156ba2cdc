#pragma once
#include "scene3d/CVector3D.h"

namespace kiln {

// A 4 x 4 transform applied to row vectors: (x, y, z, 1) * M, translation in
// row 3, and A * B applies A first. The rotations are built element by
// element so that every object lands where the scene files expect it.
class CMatrix3D {
public:
    double m[4][4] = {};

    static CMatrix3D Identity();
    static CMatrix3D Translation(double x, double y, double z);
    static CMatrix3D Scaling(double sx, double sy, double sz);
    static CMatrix3D RotationX(double t);
    static CMatrix3D RotationY(double t);
    // About the axis (a, b, c), which callers pass with length 1.
    static CMatrix3D AxisRotation(double a, double b, double c, double t);
    static CMatrix3D Multiply(const CMatrix3D& a, const CMatrix3D& b);
    static CVector3D TransformPoint(const CMatrix3D& mat, const CVector3D& p);
    static CVector3D TransformVector(const CMatrix3D& mat, const CVector3D& v);
    // Drops every point onto y = 0; shadows are cast with it.
    static CMatrix3D FlattenY();

    // Turns about x by rx, about y by ry, then about the object's own turned
    // z axis by rz, and moves to the position.
    static CMatrix3D ModelMatrix(const CVector3D& position, double rx, double ry, double rz);
    // The same with a scale in front; the scale does not tilt the z axis.
    static CMatrix3D ModelMatrixScaled(
        const CVector3D& position, double rx, double ry, double rz, double sx, double sy, double sz);
};

} // namespace kiln
