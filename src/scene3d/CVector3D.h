#pragma once

namespace kiln {

// A point or direction of a 3D scene, in centimetres with y up.
class CVector3D {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    CVector3D() = default;
    CVector3D(double ax, double ay, double az)
        : x(ax)
        , y(ay)
        , z(az)
    {
    }

    void Set(double ax, double ay, double az)
    {
        x = ax;
        y = ay;
        z = az;
    }
    void Add(const CVector3D& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
    }
    void Sub(const CVector3D& o)
    {
        x -= o.x;
        y -= o.y;
        z -= o.z;
    }
    void Scale(double s)
    {
        x *= s;
        y *= s;
        z *= s;
    }

    static CVector3D Cross(const CVector3D& a, const CVector3D& b);
    double Length() const;
    // Scales to the given length; a zero vector has no direction and stays.
    void Normalize(double length);
    void RotateX(double angle);
    void RotateY(double angle);
};

// The unnormalised normal of a triangle whose corners run counter-clockwise
// seen from the side it points to.
CVector3D TriangleNormal(const CVector3D& p0, const CVector3D& p1, const CVector3D& p2);

} // namespace kiln
