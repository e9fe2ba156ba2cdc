/*
 * Fills and transforms the vertex list of a solid and works out along which axis it is longest,
 * shortest or flat. The builders pass their corners to AddColoredVertex, which derives a normal
 * and hands the vertex on to AppendVertex. Vertices come out in a fixed order and equal ones are
 * not merged, so an index follows from the build parameters. Adding, mirroring and rotating leave
 * the axis fields alone; run UpdateAxes afterwards before reading them.
 */
#include "scene3d/CVertices3D.h"

#include "scene3d/CVector3D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiln {

void CVertices3D::Clear()
{
    vertices.clear();
    largestAxis = smallestAxis = flatAxis = -1;
}

CVertex3D* CVertices3D::AddVertex(double x, double y, double z)
{
    return AddColoredVertex(x, y, z, 0xFF808080, 0, 0);
}

CVertex3D* CVertices3D::AddColoredVertex(double x, double y, double z, uint32_t color, double s0, double s1)
{
    // The normal is the direction from the object's origin to the vertex, not that of a face; a
    // vertex at the origin gets a zero normal.
    CVector3D n { x, y, z };
    n.Normalize(1.0);
    return AppendVertex({ x, y, z, n.x, n.y, n.z, color, s0, s1 });
}

// The returned pointer is good only until the list grows again or is cleared, since the vector may
// move its elements.
CVertex3D* CVertices3D::AppendVertex(const CVertex3D& vertex)
{
    vertices.push_back(vertex);
    return &vertices.back();
}

CVertex3D* CVertices3D::At(int32_t i)
{
    return i >= 0 && i < GetCount() ? &vertices[i] : nullptr;
}

const CVertex3D* CVertices3D::At(int32_t i) const
{
    return i >= 0 && i < GetCount() ? &vertices[i] : nullptr;
}

void CVertices3D::CopyFrom(const CVertices3D& other)
{
    // Clear would empty the source too when a list is copied onto itself, so that case only finds
    // the axes again.
    if (&other == this) {
        UpdateAxes();
        return;
    }
    Clear();
    vertices = other.vertices;
    UpdateAxes();
}

void CVertices3D::GetBounds(double& minX, double& maxX, double& minY, double& maxY, double& minZ, double& maxZ) const
{
    if (vertices.empty())
        return;
    minX = maxX = vertices[0].x;
    minY = maxY = vertices[0].y;
    minZ = maxZ = vertices[0].z;
    for (const CVertex3D& v : vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
        minZ = std::min(minZ, v.z);
        maxZ = std::max(maxZ, v.z);
    }
}

void CVertices3D::UpdateAxes()
{
    largestAxis = smallestAxis = flatAxis = -1;
    if (vertices.empty())
        return;
    // GetBounds writes nothing for an empty list; the start values keep the
    // compiler from seeing a read of unset ones.
    double minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    GetBounds(minX, maxX, minY, maxY, minZ, maxZ);
    // Extents 4, 0, 2 give largest axis 0, smallest 1 and flat 1. A single point ties everywhere,
    // so only flatAxis is set, to 2.
    const double e[3] = { std::fabs(minX - maxX), std::fabs(minY - maxY), std::fabs(minZ - maxZ) };
    for (int32_t a = 0; a < 3; ++a) {
        const double p = e[(a + 1) % 3];
        const double q = e[(a + 2) % 3];
        // A tie for the largest or smallest extent names no axis.
        if (e[a] > p && e[a] > q)
            largestAxis = a;
        if (e[a] < p && e[a] < q)
            smallestAxis = a;
        if (e[a] == 0.0)
            flatAxis = a;
    }
}

void CVertices3D::Mirror(bool alongX, bool alongY, bool alongZ)
{
    double minX = 0, maxX = 0, minY = 0, maxY = 0, minZ = 0, maxZ = 0;
    // The bounds are taken once before any vertex moves. With x from 1 to 4, a vertex at 1 goes to
    // 4 and one at 3 to 2.
    GetBounds(minX, maxX, minY, maxY, minZ, maxZ);
    for (CVertex3D& v : vertices) {
        if (alongX)
            v.x = maxX - (v.x - minX);
        if (alongY)
            v.y = maxY - (v.y - minY);
        if (alongZ)
            v.z = maxZ - (v.z - minZ);
    }
}

void CVertices3D::Rotate90(bool aboutX, bool aboutY, bool aboutZ)
{
    // In floating point this cosine is a tiny number rather than 0, so turned coordinates are
    // close to exact, not equal to it.
    const double c = std::cos(std::numbers::pi / 2);
    const double s = std::sin(std::numbers::pi / 2);
    for (CVertex3D& v : vertices) {
        // The turns are applied in the order x, y, z, each to the result of the one before. The
        // new first coordinate waits in a local because the second still needs the old one.
        if (aboutX) {
            const double y = v.y * c - v.z * s;
            v.z = v.y * s + v.z * c;
            v.y = y;
        }
        if (aboutY) {
            const double x = v.x * c - v.z * s;
            v.z = v.x * s + v.z * c;
            v.x = x;
        }
        if (aboutZ) {
            const double x = v.x * c - v.y * s;
            v.y = v.x * s + v.y * c;
            v.x = x;
        }
    }
}

void CVertices3D::BuildBox(double x, double y, double z, uint32_t color)
{
    // The box is centred on x and z and stands on y = 0.
    BuildBoxFromBounds(-x / 2, x / 2, 0.0, y, -z / 2, z / 2, color);
}

void CVertices3D::BuildBoxFromBounds(double x0, double x1, double y0, double y1, double z0, double z1, uint32_t color)
{
    Clear();
    // Corners 0 to 3 go round the top and 4 to 7 round the bottom, corner i + 4 lying below corner
    // i.
    const double corners[8][3] = {
        { x0, y1, z1 },
        { x1, y1, z1 },
        { x1, y1, z0 },
        { x0, y1, z0 },
        { x0, y0, z1 },
        { x1, y0, z1 },
        { x1, y0, z0 },
        { x0, y0, z0 },
    };
    for (const auto& p : corners)
        AddColoredVertex(p[0], p[1], p[2], color, 0, 0);
    UpdateAxes();
}

void CVertices3D::BuildPlane(double x, double z, int32_t divX, int32_t divZ, uint32_t color)
{
    Clear();
    // The lower limit also keeps the divisions below from dividing by zero.
    divX = std::clamp(divX, 1, kMaxDivisions);
    divZ = std::clamp(divZ, 1, kMaxDivisions);
    // Rows run along z with divX + 1 vertices each, so vertex (i, j) has index i * (divX + 1) + j.
    // With x = 4 and divX = 2 a row lies at -2, 0, 2.
    for (int32_t i = 0; i <= divZ; ++i)
        for (int32_t j = 0; j <= divX; ++j)
            AddColoredVertex((x / divX) * j - x / 2, 0.0, (z / divZ) * i - z / 2, color, 0, 0);
    UpdateAxes();
}

void CVertices3D::BuildRoof(double x, double y, double z, double m, uint32_t color)
{
    Clear();
    const double w = x / 2;
    const double d = z / 2;
    // m places the ridge across the depth: 0.5 centres it, 0 puts it over the +z edge and 1 over
    // the -z edge. It is not clamped.
    const double r = (0.5 - m) * z;
    const double corners[6][3] = {
        { -w, y, r },
        { w, y, r },
        { -w, 0.0, -d },
        { w, 0.0, -d },
        { -w, 0.0, d },
        { w, 0.0, d },
    };
    for (const auto& p : corners)
        AddColoredVertex(p[0], p[1], p[2], color, 0, 0);
    UpdateAxes();
}

void CVertices3D::BuildStairway(double x, double y, double z, int32_t n, uint32_t color)
{
    Clear();
    n = std::clamp(n, 0, kMaxDivisions);
    const double w = x / 2;
    for (int32_t i = 0; i < n; ++i) {
        const double top = y * (i + 1);
        const double bottom = y * i;
        const double front = z * i;
        const double back = z * (i + 1);
        // Four corners of the upright face come first, then four of the tread. With y = 20 and z =
        // 30, step 1 rises from 20 to 40 at z = 30 and its tread runs to z = 60.
        const double corners[8][3] = {
            { -w, top, front },
            { w, top, front },
            { w, bottom, front },
            { -w, bottom, front },
            { -w, top, back },
            { w, top, back },
            { w, top, front },
            { -w, top, front },
        };
        for (const auto& p : corners)
            AddColoredVertex(p[0], p[1], p[2], color, 0, 0);
    }
    UpdateAxes();
}

} // namespace kiln
