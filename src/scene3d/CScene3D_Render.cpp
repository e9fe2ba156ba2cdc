// The scene drawn as a perspective line drawing: horizon, outlines, division
// lines, size handles, vanishing guides of the current object, and flat
// shadows filled into a second image.
#include "scene3d/CScene3D.h"

#include "geometry/PolygonWinding.h"
#include "image/BltOp.h"
#include "image/CImage32.h"
#include "image/PixelKernels.h"
#include "image/TBltInfo32.h"
#include "image/TPolyFillOption.h"
#include "scene3d/CObjects3DList.h"
#include "util/CLine.h"
#include "util/SafeTrunc.h"
#include "util/SmallMath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kiln {

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kIconKey = 0xFF0000FF;
constexpr uint8_t kHorizonOpacity = 96;
// Amounts of BlendRgbConst towards white or black.
constexpr int kFadeAmount = 196;
constexpr int kShadowFadeAmount = 128;
constexpr int kTenthDarken = 32;

uint32_t BlendTowards(uint32_t colour, uint32_t target, int amount)
{
    BlendRgbConst(&colour, &target, amount);
    return colour;
}

// a + (b - a) * step * i: the i-th of the points that cut a..b.
CVector3D CutPoint(const CVector3D& a, const CVector3D& b, double step, int32_t i)
{
    return { a.x + (b.x - a.x) * step * i, a.y + (b.y - a.y) * step * i, a.z + (b.z - a.z) * step * i };
}

double Distance(const CVector3D& a, const CVector3D& b)
{
    CVector3D d = a;
    d.Sub(b);
    return d.Length();
}

CVector3D Position(const CVertex3D& v)
{
    return { v.x, v.y, v.z };
}

// The direction of a screen vector as the guides compare it: dx is the
// first argument of the arc tangent.
double GuideAngle(const CVector2<double>& from, const CVector2<double>& to)
{
    return SafeAtan2(to.x - from.x, to.y - from.y);
}

// Whether every point lies exactly on the line through the first two
// distinct ones (or all coincide).
bool OnOneLine(const std::vector<CVector2<double>>& points)
{
    const CVector2<double>& o = points[0];
    size_t k = 1;
    while (k < points.size() && points[k].x == o.x && points[k].y == o.y)
        ++k;
    if (k == points.size())
        return true;
    const double dx = points[k].x - o.x, dy = points[k].y - o.y;
    for (size_t j = k + 1; j < points.size(); ++j)
        if ((points[j].x - o.x) * dy - (points[j].y - o.y) * dx != 0.0)
            return false;
    return true;
}

struct THandle {
    CVector3D start;
    CVector3D end;
};

// Which edges of the current object's quad face i carry the size handles.
void SetHandles(const CObject3D& object, int32_t i, const CVector3D* p, THandle* handles)
{
    const bool sizeFace = (object.kind == Object3DPlane) || (object.kind == Object3DBox && i == 0)
        || ((object.kind == Object3DRoof || object.kind == Object3DStairway) && i == 1);
    if (sizeFace) {
        handles[0] = { p[0], p[1] };
        handles[2] = { p[1], p[2] };
    }
    if (object.kind == Object3DBox && i == 1)
        handles[1] = { p[0], p[1] };
}

} // namespace

bool CScene3D::FaceCorners(
    const CObject3D& object, const CFace3D& face, const CMatrix3D& m, CVector3D* corners, const CVertex3D** vertices)
{
    if (face.num != 3 && face.num != 4)
        return false;
    const int32_t idx[4] = { face.idx0, face.idx1, face.idx2, face.idx3 };
    for (int32_t k = 0; k < face.num; ++k) {
        vertices[k] = object.vertices.At(idx[k]);
        if (!vertices[k])
            return false;
        corners[k] = CMatrix3D::TransformPoint(m, Position(*vertices[k]));
    }
    return true;
}

void CScene3D::Render(CImage32* image, CImage32* shadowImage, const NRECT& rect)
{
    if (!objects)
        return;
    SetViewport(rect);
    if (collectGuides) {
        guideSegments.clear();
        vanishingPoints.clear();
        vanishingAngles.clear();
    }
    const CMatrix3D view = ViewMatrix();
    if (image)
        DrawHorizon(*image, view);

    // Farthest first, the stage under everything, objects of equal depth
    // in list order: what passes of neighbour swaps give, in n log n. A
    // depth that is not a number (a position that is not one) counts as
    // the nearest, so the order stays a strict one.
    const int32_t count = objects->GetCount();
    std::vector<std::pair<double, int32_t>> order;
    order.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const CObject3D* o = objects->Get(i);
        double depth = o->IsStage() ? kFar : CMatrix3D::TransformPoint(view, { o->px, o->py, o->pz }).z;
        if (std::isnan(depth))
            depth = -std::numeric_limits<double>::infinity();
        order.emplace_back(depth, i);
    }
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    const int32_t current = objects->GetCurrentIndex();
    for (const auto& [depth, index] : order) {
        const CObject3D& object = *objects->Get(index);
        const bool isCurrent = index == current;
        RenderObject(image, rect, object, isCurrent);
        if (object.kind == Object3DModel && isCurrent) {
            // The model's scaled bounds drawn as a current box: thick lines,
            // size handles and guides, no divisions, no shadow.
            const TModelInfo& m = object.modelInfo;
            double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0, z0 = 0.0, z1 = 0.0;
            object.vertices.GetBounds(x0, x1, y0, y1, z0, z1);
            CObject3D box;
            box.px = object.px;
            box.py = object.py;
            box.pz = object.pz;
            box.rx = object.rx;
            box.ry = object.ry;
            box.rz = object.rz;
            box.color = object.color | 0xFF000000;
            box.billboard = object.billboard;
            box.MakeBoxFromBounds(
                x0 * m.scaleX, x1 * m.scaleX, y0 * m.scaleY, y1 * m.scaleY, z0 * m.scaleZ, z1 * m.scaleZ);
            RenderObject(image, rect, box, true);
        }
        if (shadowing)
            RenderShadow(shadowImage, rect, object, isCurrent);
    }
}

void CScene3D::DrawHorizon(CImage32& image, const CMatrix3D& view)
{
    // The horizon is where every far ground point in front of the camera
    // lands. The fixed point in the direction (1, 0, 1) serves while it lies
    // well in front; behind the camera its projection is no horizon, and
    // nearly beside it the eye's own offset swamps its tiny depth. Then the
    // ground point straight ahead (straight behind, for a camera turned
    // over) is taken. Looking straight up or down, the horizon lies at
    // infinity and none is drawn.
    CVector3D far = CMatrix3D::TransformPoint(view, { kFar, 0.0, kFar });
    if (!(far.z > kFar * 0.01)) {
        CVector3D ahead(0.0, 0.0, 1.0);
        ahead.RotateX(rx);
        ahead.RotateY(ry);
        ahead.y = 0.0;
        ahead.Normalize(1.0);
        if (CMatrix3D::TransformVector(view, ahead).z < 0.0)
            ahead.Scale(-1.0);
        far = CMatrix3D::TransformPoint(view, { eye.x + ahead.x * kFar, 0.0, eye.z + ahead.z * kFar });
        if (!(far.z > 0.0))
            return;
    }
    const double roll = rollInUse;
    rollInUse = 0.0;
    const double y = Project(far).y;
    rollInUse = roll;
    const double h = image.height;
    if (!(y >= -2.0 * h && y < 2.0 * h))
        return;
    const double w = viewRect.width;
    const double cx = viewRect.x + viewRect.width / 2;
    const double cy = viewRect.y + viewRect.height / 2;
    const double c = std::cos(-roll);
    const double s = std::sin(-roll);
    const double dy = y - cy;
    const double ax = -2.0 * w, bx = 2.0 * w;
    image.DrawWideLine(ax * c - dy * s + cx, ax * s + dy * c + cy, bx * c - dy * s + cx, bx * s + dy * c + cy, kBlack,
        kHorizonOpacity);
}

void CScene3D::RenderObject(CImage32* image, const NRECT& rect, const CObject3D& object, bool isCurrent)
{
    if (!objects || !image || !object.visible || object.kind == Object3DCamera)
        return;
    SetViewport(rect);
    const CMatrix3D m = CMatrix3D::Multiply(ObjectMatrix(object), ViewMatrix());
    THandle handles[3];
    const uint32_t colour
        = !isCurrent && fadeUnselected ? BlendTowards(object.color, kWhite, kFadeAmount) : object.color;
    const bool isModel = object.kind == Object3DModel;
    const bool cullable = culling && (object.kind == Object3DBox || object.kind == Object3DRoof || isModel);
    const int style = isModel ? StyleThin : StyleThick;

    for (int32_t i = 0; i < object.mesh.GetCount(); ++i) {
        CVector3D p[4];
        const CVertex3D* v[4] = {};
        const CFace3D& face = *object.mesh.At(i);
        if (!FaceCorners(object, face, m, p, v))
            continue;
        const bool quad = face.num == 4;
        if (isCurrent && quad && !isModel)
            SetHandles(object, i, p, handles);
        if (cullable && IsBackFace(p))
            continue;
        for (int32_t k = 0; k < face.num; ++k)
            DrawLine3D(*image, p[k], p[(k + 1) % face.num], colour, style);
        if (quad && !isModel) {
            DrawFaceDivisions(*image, object, p, v, colour);
            if (collectGuides && isCurrent)
                CollectVanishingGuides(p);
        }
    }
    for (int32_t k = 0; k < 3; ++k)
        if (handles[k].start.Length() != 0.0)
            DrawMarker(*image, handles[k].start, handles[k].end, k);
}

bool CScene3D::IsBackFace(const CVector3D* corners)
{
    scratch.clear();
    for (int32_t k = 0; k < 3; ++k)
        scratch.push_back(Project(corners[k]));
    // Clockwise on screen (y down) is a face turned away.
    return PolygonOrientation(scratch) == 1;
}

void CScene3D::DrawFaceDivisions(
    CImage32& image, const CObject3D& object, const CVector3D* p, const CVertex3D* const* v, uint32_t colour) const
{
    const int32_t divLong = object.GetDivLong();
    const int32_t divShort = object.GetDivShort();
    int32_t nA = divLong;
    int32_t nB = divShort;
    const double first = Distance(p[0], p[1]);
    const double second = Distance(p[1], p[2]);
    if (first < second)
        std::swap(nA, nB);
    if (std::fabs(first - second) < 0.1) {
        // A square face: which of its own axes it lies across decides.
        const int32_t a = DominantAxis(Position(*v[0]), Position(*v[1]));
        const int32_t b = DominantAxis(Position(*v[1]), Position(*v[2]));
        const int32_t across = ThirdAxis(a, b);
        const CVertices3D& axes = object.vertices;
        nA = nB = divShort;
        if (across == axes.smallestAxis)
            nA = nB = divLong;
        if (across == axes.largestAxis)
            nA = nB = divShort;
        if (axes.flatAxis != -1)
            nA = nB = divShort;
    }
    if (nA > 1)
        DrawDivisions(image, p[0], p[1], p[3], p[2], colour, nA);
    if (nB > 1)
        DrawDivisions(image, p[1], p[2], p[0], p[3], colour, nB);
}

void CScene3D::DrawDivisions(CImage32& image, const CVector3D& a, const CVector3D& b, const CVector3D& c,
    const CVector3D& d, uint32_t colour, int32_t n) const
{
    const double step = 1.0 / n;
    const uint32_t darker = BlendTowards(colour, kBlack, kTenthDarken);
    for (int32_t i = 1; i < n; ++i)
        DrawLine3D(image, CutPoint(a, b, step, i), CutPoint(c, d, step, i), i % 10 == 0 ? darker : colour, StyleThin);
}

void CScene3D::CollectVanishingGuides(const CVector3D* corners)
{
    CVector2<double> s[4];
    for (int32_t k = 0; k < 4; ++k)
        s[k] = Project(corners[k]);
    // Angles are compared as plain numbers, without wrapping around pi.
    const double tolerance = DegToRad(0.1);
    CVector2<double> meet;

    const double a = GuideAngle(s[0], s[1]);
    const double b = GuideAngle(s[2], s[3]);
    const double c = GuideAngle(s[3], s[2]);
    if (std::fabs(a - b) < tolerance || std::fabs(a - c) < tolerance)
        vanishingAngles.push_back(a);
    else if (CLine(s[0].x, s[0].y, s[1].x, s[1].y).Intersect(CLine(s[3].x, s[3].y, s[2].x, s[2].y), meet))
        vanishingPoints.push_back(meet);

    const double d = GuideAngle(s[1], s[2]);
    const double e = GuideAngle(s[3], s[0]);
    const double f = GuideAngle(s[0], s[3]);
    if (std::fabs(d - e) >= tolerance && std::fabs(d - f) >= tolerance) {
        if (CLine(s[1].x, s[1].y, s[2].x, s[2].y).Intersect(CLine(s[3].x, s[3].y, s[0].x, s[0].y), meet))
            vanishingPoints.push_back(meet);
    } else {
        vanishingAngles.push_back(d);
    }
}

void CScene3D::RenderShadow(CImage32* shadowImage, const NRECT& rect, const CObject3D& object, bool isCurrent)
{
    if (!objects || !shadowImage || !object.visible || object.kind == Object3DCamera || object.IsStage())
        return;
    SetViewport(rect);
    // Light falls straight down: every corner dropped onto the ground.
    const CMatrix3D m
        = CMatrix3D::Multiply(CMatrix3D::Multiply(ObjectMatrix(object), CMatrix3D::FlattenY()), ViewMatrix());
    const uint32_t colour = !isCurrent && fadeUnselected ? BlendTowards(kBlack, kWhite, kShadowFadeAmount) : kBlack;
    for (int32_t i = 0; i < object.mesh.GetCount(); ++i) {
        CVector3D p[4];
        const CVertex3D* v[4] = {};
        const CFace3D& face = *object.mesh.At(i);
        if (FaceCorners(object, face, m, p, v))
            FillPolygon3D(*shadowImage, p, face.num, colour);
    }
}

void CScene3D::DrawLine3D(CImage32& image, CVector3D a, CVector3D b, uint32_t colour, int style) const
{
    if (ClipToNear(a, b))
        DrawLine2D(image, Project(a), Project(b), colour, style);
}

void CScene3D::DrawLine2D(
    CImage32& image, const CVector2<double>& p, const CVector2<double>& q, uint32_t colour, int style) const
{
    if (style == StyleThin)
        image.DrawLine(p.x, p.y, q.x, q.y, colour, 255);
    else if (style == StyleThick)
        image.DrawWideLine(p.x, p.y, q.x, q.y, colour, 255);
}

void CScene3D::FillPolygon3D(CImage32& image, const CVector3D* points, int32_t count, uint32_t colour)
{
    // Not clipped: a polygon reaching before the near plane is dropped.
    for (int32_t k = 0; k < count; ++k)
        if (points[k].z < nearZ)
            return;
    scratch.clear();
    for (int32_t k = 0; k < count; ++k)
        scratch.push_back(Project(points[k]));
    // The side faces of an upright solid drop onto lines, which cover no
    // pixel: spare the fill its set-up.
    if (OnOneLine(scratch))
        return;
    TPolyFillOption option;
    image.FillPolygon(scratch, colour, 255, option);
}

void CScene3D::DrawMarker(CImage32& image, const CVector3D& a, const CVector3D& b, int32_t kind) const
{
    const CVector3D m((a.x + b.x) * 0.5, (a.y + b.y) * 0.5, (a.z + b.z) * 0.5);
    if (!(m.z > nearZ) || kind < 0 || kind > 2 || !markerIcons[kind])
        return;
    const CVector2<double> at = Project(m);
    int32_t x = 0, y = 0;
    if (!TruncPixel(at.x, x) || !TruncPixel(at.y, y))
        return;
    TBltInfo32 info;
    info.op = BltOp::ColorKey;
    info.keyColor = kIconKey;
    info.opacity = 255;
    image.Blt(&info, x, y, *markerIcons[kind]);
}

} // namespace kiln
