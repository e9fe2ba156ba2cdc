/*
 * Turns an object's parameters into vertices and faces, and places the result in the scene. The
 * Make functions for solids store the sizes, set the kind and call Rebuild, which picks the
 * builders by kind and then computes the normals. Imported models go another way: SetModel copies
 * their lists, and a wanted size changes only the scale that ModelTransform applies. Placement
 * stays out of the vertices, so moving or turning an object needs no rebuild.
 */
#include "scene3d/CObject3D.h"

#include <algorithm>

namespace kiln {

void CObject3D::CopyFrom(const CObject3D* other)
{
    if (!other || other == this)
        return;
    kind = other->kind;
    camera = other->camera;
    boxSize = other->boxSize;
    planeSize = other->planeSize;
    roofSize = other->roofSize;
    stairwaySize = other->stairwaySize;
    modelInfo = other->modelInfo;
    name = other->name;
    px = other->px;
    py = other->py;
    pz = other->pz;
    ry = other->ry;
    rx = other->rx;
    rz = other->rz;
    billboard = other->billboard;
    SetDivLong(other->divlong);
    SetDivShort(other->divshort);
    color = other->color;
    visible = other->visible;
    // Rebuild has to come before the model's lists are copied, since it empties both lists and
    // builds nothing for a model.
    Rebuild();
    if (kind == Object3DModel) {
        vertices.CopyFrom(other->vertices);
        mesh.CopyFrom(other->mesh);
    }
}

void CObject3D::MakeBox(double x, double y, double z)
{
    boxSize = { x, y, z };
    kind = Object3DBox;
    Rebuild();
}

void CObject3D::MakePlane(double x, double z, int32_t divX, int32_t divZ)
{
    planeSize.x = x;
    planeSize.z = z;
    // The counts are clamped before they are stored, so Rebuild hands the same values to the
    // vertex and face builders.
    planeSize.divX = std::clamp(divX, 1, kMaxDivisions);
    planeSize.divZ = std::clamp(divZ, 1, kMaxDivisions);
    kind = Object3DPlane;
    Rebuild();
}

void CObject3D::MakeRoof(double x, double y, double z, double m)
{
    roofSize = { x, y, z, m };
    kind = Object3DRoof;
    Rebuild();
}

void CObject3D::MakeStairway(double x, double y, double z, int32_t n)
{
    stairwaySize = { x, y, z, std::clamp(n, 0, kMaxDivisions) };
    kind = Object3DStairway;
    Rebuild();
}

void CObject3D::MakeCamera(const TCamera3D& sceneCamera)
{
    camera = sceneCamera;
    camera.defaultCamera = false;
    kind = Object3DCamera;
}

void CObject3D::SetModel(const CVertices3D& modelVertices, const CMesh3D& modelMesh, double x, double y, double z)
{
    vertices.CopyFrom(modelVertices);
    mesh.CopyFrom(modelMesh);
    // A model without vertices has no bounds; it keeps zero ones.
    TModelInfo& m = modelInfo;
    m.minX = m.maxX = m.minY = m.maxY = m.minZ = m.maxZ = 0.0;
    vertices.GetBounds(m.minX, m.maxX, m.minY, m.maxY, m.minZ, m.maxZ);
    // Needs the bounds set just above, as the scale is derived from them.
    SetModelSize(x, y, z);
}

namespace {

// Bounds of -50 to 100 and a wanted size of 300 give 300 / 150 = 2. A flat axis has extent 0 and
// would divide by zero, so it gets 1.
double ScaleFor(double wanted, double low, double high)
{
    const double extent = high - low;
    return extent != 0.0 ? wanted / extent : 1.0;
}

} // namespace

// The vertices keep their imported size and the scale is worked out afresh from the bounds, so
// repeated resizing does not add up.
void CObject3D::SetModelSize(double x, double y, double z)
{
    TModelInfo& m = modelInfo;
    m.x = x;
    m.y = y;
    m.z = z;
    m.scaleX = ScaleFor(x, m.minX, m.maxX);
    m.scaleY = ScaleFor(y, m.minY, m.maxY);
    m.scaleZ = ScaleFor(z, m.minZ, m.maxZ);
    kind = Object3DModel;
}

void CObject3D::MakeBoxFromBounds(double x0, double x1, double y0, double y1, double z0, double z1)
{
    // The bounds are not stored in boxSize, so a later Rebuild, or a copy by CopyFrom, gives the
    // box of boxSize instead.
    vertices.Clear();
    mesh.Clear();
    vertices.BuildBoxFromBounds(x0, x1, y0, y1, z0, z1, color);
    mesh.BuildBoxFaces();
    kind = Object3DBox;
}

void CObject3D::Rebuild()
{
    // For an imported model this discards geometry that no parameter can bring back.
    vertices.Clear();
    mesh.Clear();
    switch (kind) {
    case Object3DBox:
        vertices.BuildBox(boxSize.x, boxSize.y, boxSize.z, color);
        mesh.BuildBoxFaces();
        break;
    case Object3DPlane:
        vertices.BuildPlane(planeSize.x, planeSize.z, planeSize.divX, planeSize.divZ, color);
        mesh.BuildPlaneFaces(planeSize.divX, planeSize.divZ);
        break;
    case Object3DRoof:
        vertices.BuildRoof(roofSize.x, roofSize.y, roofSize.z, roofSize.m, color);
        mesh.BuildRoofFaces();
        break;
    case Object3DStairway:
        vertices.BuildStairway(stairwaySize.x, stairwaySize.y, stairwaySize.z, stairwaySize.n, color);
        mesh.BuildStairwayFaces(stairwaySize.n);
        break;
    default:
        break;
    }
    mesh.ComputeNormals(vertices);
}

CMatrix3D CObject3D::ModelTransform(const CVector3D& position, double turnY) const
{
    if (kind == Object3DModel)
        return CMatrix3D::ModelMatrixScaled(
            position, rx, turnY, rz, modelInfo.scaleX, modelInfo.scaleY, modelInfo.scaleZ);
    return CMatrix3D::ModelMatrix(position, rx, turnY, rz);
}

void CObject3D::DropToGround(double height)
{
    // Placed at the origin, the corners show how far the turned and scaled object reaches below
    // its own position, whatever py is now. If the lowest is at -25 and the height is 0, py
    // becomes 25.
    const CMatrix3D m = ModelTransform({});
    bool found = false;
    double lowest = 999999999.9;
    for (int32_t i = 0; i < mesh.GetCount(); ++i) {
        const CFace3D* f = mesh.At(i);
        const int32_t corners[4] = { f->idx0, f->idx1, f->idx2, f->idx3 };
        // Going through the faces leaves out vertices that none of them uses, and stopping at num
        // skips the filler index of a triangle, which would wrongly count vertex 0.
        for (int32_t k = 0; k < f->num && k < 4; ++k) {
            const CVertex3D* v = vertices.At(corners[k]);
            if (!v)
                continue;
            lowest = std::min(lowest, CMatrix3D::TransformPoint(m, { v->x, v->y, v->z }).y);
            found = true;
        }
    }
    if (found)
        py = height - lowest;
}

void CObject3D::SetDivLong(int32_t value)
{
    divlong = std::clamp(value, 1, kMaxDivisions);
}

void CObject3D::SetDivShort(int32_t value)
{
    divshort = std::clamp(value, 1, kMaxDivisions);
}

} // namespace kiln
