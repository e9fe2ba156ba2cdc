/*
 * Keeps a list of triangles and quads that refer to vertices by index, and fills it for the
 * standard solids. The Build functions replace the whole list and assume the vertex order of the
 * matching CVertices3D builder, so the two must change together. Normals are a separate step, run
 * once both lists are complete.
 */
#include "scene3d/CMesh3D.h"

#include "scene3d/CVertices3D.h"

#include <algorithm>
#include <utility>

namespace kiln {

void CMesh3D::Clear()
{
    faces.clear();
}

CFace3D* CMesh3D::AddTriangle(int32_t a, int32_t b, int32_t c)
{
    // The last index is only a filler; num tells readers to ignore it.
    return AppendFace({ 3, a, b, c, 0, {} });
}

CFace3D* CMesh3D::AddQuad(int32_t a, int32_t b, int32_t c, int32_t d)
{
    return AppendFace({ 4, a, b, c, d, {} });
}

CFace3D* CMesh3D::AppendFace(const CFace3D& face)
{
    faces.push_back(face);
    // The pointer holds only until the next append or clear, as the vector may move its faces.
    return &faces.back();
}

CFace3D* CMesh3D::At(int32_t i)
{
    return i >= 0 && i < GetCount() ? &faces[i] : nullptr;
}

const CFace3D* CMesh3D::At(int32_t i) const
{
    return i >= 0 && i < GetCount() ? &faces[i] : nullptr;
}

void CMesh3D::CopyFrom(const CMesh3D& other)
{
    faces = other.faces;
}

void CMesh3D::ComputeNormals(const CVertices3D& vertices)
{
    for (CFace3D& f : faces) {
        const CVertex3D* a = vertices.At(f.idx0);
        const CVertex3D* b = vertices.At(f.idx1);
        const CVertex3D* c = vertices.At(f.idx2);
        // Lists come whole from the builders and readers, which keep every
        // index valid; a face that breaks that gets no normal rather than a
        // read outside the list.
        if (!a || !b || !c) {
            f.normal = {};
            continue;
        }
        // The first three corners decide the normal, so a quad is taken to be flat.
        f.normal = TriangleNormal({ a->x, a->y, a->z }, { b->x, b->y, b->z }, { c->x, c->y, c->z });
        f.normal.Normalize(1.0);
    }
}

// Triangle 0, 1, 2 becomes 2, 1, 0 and quad 0, 1, 2, 3 becomes 0, 3, 2, 1; both now run the other
// way round.
void CMesh3D::FlipFaces()
{
    for (CFace3D& f : faces) {
        if (f.num == 3)
            std::swap(f.idx0, f.idx2);
        else
            std::swap(f.idx1, f.idx3);
    }
}

void CMesh3D::BuildBoxFaces()
{
    Clear();
    AddQuad(0, 1, 2, 3);
    AddQuad(1, 5, 6, 2);
    AddQuad(3, 2, 6, 7);
    AddQuad(3, 7, 4, 0);
    AddQuad(1, 0, 4, 5);
    AddQuad(4, 7, 6, 5);
}

void CMesh3D::BuildPlaneFaces(int32_t divX, int32_t divZ)
{
    Clear();
    divX = std::clamp(divX, 1, kMaxDivisions);
    divZ = std::clamp(divZ, 1, kMaxDivisions);
    for (int32_t i = 0; i < divZ; ++i) {
        for (int32_t j = 0; j < divX; ++j) {
            // Each row holds divX + 1 vertices. With divX 2, the first cell of the second row has
            // a = 3 and the quad 3, 4, 7, 6.
            const int32_t a = j + (divX + 1) * i;
            AddQuad(a, a + 1, a + divX + 2, a + divX + 1);
        }
    }
}

void CMesh3D::BuildRoofFaces()
{
    Clear();
    AddQuad(0, 1, 3, 2);
    AddQuad(2, 3, 5, 4);
    AddQuad(1, 0, 4, 5);
    AddTriangle(0, 2, 4);
    AddTriangle(1, 5, 3);
}

void CMesh3D::BuildStairwayFaces(int32_t n)
{
    Clear();
    n = std::clamp(n, 0, kMaxDivisions);
    // Each step has eight vertices of its own for two quads, so n = 2 uses indices 0 to 15 and n =
    // 0 leaves the list empty.
    for (int32_t i = 0; i < n; ++i) {
        AddQuad(8 * i, 8 * i + 1, 8 * i + 2, 8 * i + 3);
        AddQuad(8 * i + 4, 8 * i + 5, 8 * i + 6, 8 * i + 7);
    }
}

} // namespace kiln
