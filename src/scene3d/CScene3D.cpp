/*
 * Holds an orbit camera and turns camera-space points into view pixels. Target, distance, rx and
 * ry are the camera's real state, and UpdateEye derives the eye from them. SetViewport caches
 * scale, focal length and roll for Project, so it must run again after the angle, rz or the
 * rectangle changes.
 */
#include "scene3d/CScene3D.h"

#include "util/SmallMath.h"

#include <cmath>
#include <numbers>

namespace kiln {

CScene3D::CScene3D()
{
    InitCamera();
}

void CScene3D::InitCamera()
{
    eye = {};
    target = {};
    ResetCamera();
}

void CScene3D::ResetCamera()
{
    ry = 0.0;
    rx = -DegToRad(30.0);
    rz = 0.0;
    angle = 90.0;
    target = {};
    distance = 600.0;
    UpdateEye();
}

void CScene3D::UpdateEye()
{
    // The unit line of sight, tilted by rx first and then turned by ry; ViewMatrix undoes the two
    // in reverse order. Roll leaves the eye where it is, so rz plays no part.
    CVector3D d(0.0, 0.0, 1.0);
    d.RotateX(rx);
    d.RotateY(ry);
    d.Scale(distance);
    eye = target;
    eye.Sub(d);
}

void CScene3D::SetCamera(const CObject3D& cameraObject)
{
    const TCamera3D& c = cameraObject.camera;
    rx = c.rx;
    ry = c.ry;
    rz = c.rz;
    angle = c.angle;
    target = { c.ax, c.ay, c.az };
    distance = c.distance;
    UpdateEye();
}

bool CScene3D::IsCamera(const CObject3D& cameraObject) const
{
    // The eye is not compared, since it follows from these values.
    const TCamera3D& c = cameraObject.camera;
    return distance == c.distance && rx == c.rx && ry == c.ry && rz == c.rz && target.x == c.ax && target.y == c.ay
        && target.z == c.az && angle == c.angle;
}

TCamera3D CScene3D::Camera() const
{
    TCamera3D c;
    c.ax = target.x;
    c.ay = target.y;
    c.az = target.z;
    c.distance = distance;
    c.rx = rx;
    c.ry = ry;
    c.rz = rz;
    c.angle = angle;
    return c;
}

void CScene3D::CopyCamera(const CScene3D& other)
{
    eye = other.eye;
    ry = other.ry;
    rx = other.rx;
    rz = other.rz;
    angle = other.angle;
    target = other.target;
    distance = other.distance;
    UpdateEye();
}

void CScene3D::CopySettings(const CScene3D& other)
{
    CopyCamera(other);
    culling = other.culling;
    shadowing = other.shadowing;
}

void CScene3D::SetViewport(const NRECT& rect)
{
    viewRect = rect;
    const double a = rect.width * 0.1;
    const double b = rect.height * 0.1;
    // For 640 x 480 this is 64 * 64 + 48 * 48 = 6400, whose root 80 times 10 gives the diagonal,
    // 800.
    viewScale = a * a + b * b;
    if (viewScale > 0.0)
        viewScale = std::sqrt(viewScale) * 10.0;
    focal = 1.0;
    // An angle of 90 gives tan(45 degrees) = 1; angles outside 0 to 180 keep that default.
    if (angle > 0.0 && angle < 180.0)
        focal = std::tan(std::numbers::pi / 2 - DegToRad(angle * 0.5));
    rollInUse = rz;
}

CMatrix3D CScene3D::ViewMatrix() const
{
    // Composed from negated angles and the negated eye, so no matrix is ever
    // inverted.
    const CMatrix3D m = CMatrix3D::Multiply(CMatrix3D::Translation(-eye.x, -eye.y, -eye.z), CMatrix3D::RotationY(-ry));
    return CMatrix3D::Multiply(m, CMatrix3D::RotationX(-rx));
}

CMatrix3D CScene3D::ObjectMatrix(const CObject3D& object) const
{
    return object.ModelTransform({ object.px, object.py, object.pz }, object.billboard ? ry : object.ry);
}

CVector2<double> CScene3D::Project(const CVector3D& p) const
{
    double u = 0.0;
    double v = 0.0;
    // With a 640 x 480 view at angle 90 and no roll, (100, 50, 400) gives u = 0.25 and v = 0.125,
    // hence pixel (520, 140). A negative depth mirrors the point through the centre, so lines go
    // through ClipToNear first.
    if (focal != 0.0 && p.z != 0.0) {
        const double s = 1.0 / (p.z / focal);
        u = p.x * s;
        v = p.y * s;
    }
    if (rollInUse != 0.0) {
        const double c = std::cos(rollInUse);
        const double s = std::sin(rollInUse);
        const double turnedU = u * c - v * s;
        v = u * s + v * c;
        u = turnedU;
    }
    return { viewRect.x + viewRect.width * 0.5 + u * viewScale, viewRect.y + viewRect.height * 0.5 - v * viewScale };
}

bool CScene3D::ClipToNear(CVector3D& a, CVector3D& b) const
{
    const double n = nearZ;
    if (a.z < n && b.z < n)
        return false;
    if (a.z >= n && b.z >= n)
        return true;
    // References, so the cut changes the caller's nearer endpoint in place.
    CVector3D& low = a.z < b.z ? a : b;
    const CVector3D& high = a.z < b.z ? b : a;
    if (!(low.z < n) || low.z == high.z)
        return true;
    // With nearZ 2 and depths -2 and 6, t is 4 / 8 = 0.5, the segment's midpoint.
    const double t = (n - low.z) / (high.z - low.z);
    low.x += t * (high.x - low.x);
    low.y += t * (high.y - low.y);
    low.z = n;
    return true;
}

int32_t CScene3D::DominantAxis(const CVector3D& a, const CVector3D& b)
{
    const double dx = std::fabs(a.x - b.x);
    const double dy = std::fabs(a.y - b.y);
    const double dz = std::fabs(a.z - b.z);
    if (dx > dy && dx > dz)
        return 0;
    if (dx < dy && dy > dz)
        return 1;
    return 2;
}

int32_t CScene3D::ThirdAxis(int32_t i, int32_t j)
{
    // The order within a pair does not matter: 0 with 1 gives 2, 1 with 2 gives 0, and 0 with 2
    // falls through to 1.
    if ((i == 0 && j == 1) || (i == 1 && j == 0))
        return 2;
    if ((i == 1 && j == 2) || (i == 2 && j == 1))
        return 0;
    return 1;
}

} // namespace kiln
