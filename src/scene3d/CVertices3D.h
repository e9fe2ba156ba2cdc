#pragma once
#include <cstdint>
#include <vector>

namespace kiln {

// One corner of a scene object, in the object's own coordinates.
struct CVertex3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    double nx = 0.0;
    double ny = 0.0;
    double nz = 0.0;
    uint32_t color = 0xFF000000;
    double spare0 = 0.0;
    double spare1 = 0.0;
};

// The most steps of a stairway, divisions of a plane or division lines of a
// face, as the editor offers them; a scene file may ask for any int32, which
// would mean billions of vertices or lines.
constexpr int32_t kMaxDivisions = 1024;

// The vertex list of one scene object and the builders of the solids. Every
// builder clears the list first and ends by finding the axes again.
class CVertices3D {
public:
    int32_t largestAxis = -1;
    int32_t smallestAxis = -1;
    // The last axis along which the object has no extent; -1 for none.
    int32_t flatAxis = -1;

    void Clear();
    CVertex3D* AddVertex(double x, double y, double z);
    CVertex3D* AddColoredVertex(double x, double y, double z, uint32_t color, double s0, double s1);
    CVertex3D* AppendVertex(const CVertex3D& vertex);
    CVertex3D* At(int32_t i);
    const CVertex3D* At(int32_t i) const;
    int32_t GetCount() const { return static_cast<int32_t>(vertices.size()); }
    void CopyFrom(const CVertices3D& other);

    // An empty list leaves the outputs as they were.
    void GetBounds(double& minX, double& maxX, double& minY, double& maxY, double& minZ, double& maxZ) const;
    void UpdateAxes();
    // Mirrors inside the object's own bounding box.
    void Mirror(bool alongX, bool alongY, bool alongZ);
    void Rotate90(bool aboutX, bool aboutY, bool aboutZ);

    void BuildBox(double x, double y, double z, uint32_t color);
    // Divisions are held to 1..kMaxDivisions.
    void BuildPlane(double x, double z, int32_t divX, int32_t divZ, uint32_t color);
    void BuildRoof(double x, double y, double z, double m, uint32_t color);
    // n is held to 0..kMaxDivisions.
    void BuildStairway(double x, double y, double z, int32_t n, uint32_t color);
    void BuildBoxFromBounds(double x0, double x1, double y0, double y1, double z0, double z1, uint32_t color);

private:
    std::vector<CVertex3D> vertices;
};

} // namespace kiln
