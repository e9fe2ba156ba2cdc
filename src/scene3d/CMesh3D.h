#pragma once
#include "scene3d/CVector3D.h"

#include <cstdint>
#include <vector>

namespace kiln {

class CVertices3D;

// One face: 3 or 4 vertex indices in drawing order. The corners run so that
// (p1 - p0) x (p2 - p1) points out of the solid; the renderer culls by it.
struct CFace3D {
    int32_t num = 0;
    int32_t idx0 = 0;
    int32_t idx1 = 0;
    int32_t idx2 = 0;
    int32_t idx3 = 0;
    CVector3D normal;
};

// The face list of one scene object, indices into its vertex list.
class CMesh3D {
public:
    void Clear();
    CFace3D* AddTriangle(int32_t a, int32_t b, int32_t c);
    CFace3D* AddQuad(int32_t a, int32_t b, int32_t c, int32_t d);
    CFace3D* AppendFace(const CFace3D& face);
    CFace3D* At(int32_t i);
    const CFace3D* At(int32_t i) const;
    int32_t GetCount() const { return static_cast<int32_t>(faces.size()); }
    void CopyFrom(const CMesh3D& other);

    // Every face index must name a vertex of the given list.
    void ComputeNormals(const CVertices3D& vertices);
    // Reverses the corner order; the stored normals stay as they were.
    void FlipFaces();

    void BuildBoxFaces();
    // Divisions and n are held as in the CVertices3D builders.
    void BuildPlaneFaces(int32_t divX, int32_t divZ);
    void BuildRoofFaces();
    void BuildStairwayFaces(int32_t n);

private:
    std::vector<CFace3D> faces;
};

} // namespace kiln
