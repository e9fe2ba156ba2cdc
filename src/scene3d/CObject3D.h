#pragma once
#include "scene3d/CMatrix3D.h"
#include "scene3d/CMesh3D.h"
#include "scene3d/CVertices3D.h"

#include <cstdint>
#include <string>

namespace kiln {

enum TObject3DKind : uint8_t {
    Object3DNone = 0,
    Object3DCamera = 1,
    Object3DBox = 2,
    Object3DPlane = 3,
    Object3DRoof = 4,
    Object3DStairway = 5,
    Object3DModel = 7,
};

// A saved viewpoint: target point, distance, angles in radians and the view
// angle in degrees, with the same meaning as the scene's own camera.
struct TCamera3D {
    double ax = 0.0;
    double ay = 0.0;
    double az = 0.0;
    double distance = 0.0;
    double rx = 0.0;
    double ry = 0.0;
    double rz = 0.0;
    double angle = 0.0;
    bool defaultCamera = false;
};

struct TBoxSize {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct TPlaneSize {
    double x = 0.0;
    double z = 0.0;
    int32_t divX = 1;
    int32_t divZ = 1;
    bool stage = false;
};

struct TRoofSize {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // Where the ridge lies across the depth: 0 front eave, 1 back eave.
    double m = 0.5;
};

struct TStairwaySize {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    int32_t n = 0;
};

// The bounds of an imported model's own vertices, the size the user wants
// and the scale between them.
struct TModelInfo {
    double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0, minZ = 0.0, maxZ = 0.0;
    double x = 0.0, y = 0.0, z = 0.0;
    double scaleX = 1.0, scaleY = 1.0, scaleZ = 1.0;
};

// One object of a 3D scene: a saved camera or a solid with its parameters,
// placement and geometry in its own coordinates. The geometry of the solids
// is always rebuilt from the parameters; an imported model's is its own.
class CObject3D {
public:
    TObject3DKind kind = Object3DNone;
    TCamera3D camera;
    TBoxSize boxSize;
    TPlaneSize planeSize;
    TRoofSize roofSize;
    TStairwaySize stairwaySize;
    TModelInfo modelInfo;
    uint32_t color = 0xFFFF0000;
    bool visible = true;
    CVertices3D vertices;
    CMesh3D mesh;
    std::string name;
    double px = 0.0, py = 0.0, pz = 0.0;
    double ry = 0.0, rx = 0.0, rz = 0.0;
    // Drawn turned as the camera is turned about the vertical.
    bool billboard = false;

    // Does nothing for null.
    void CopyFrom(const CObject3D* other);

    void MakeBox(double x, double y, double z);
    void MakePlane(double x, double z, int32_t divX, int32_t divZ);
    void MakeRoof(double x, double y, double z, double m);
    // n is held to 0..kMaxDivisions.
    void MakeStairway(double x, double y, double z, int32_t n);
    // Takes the scene's current camera; the geometry stays as it was.
    void MakeCamera(const TCamera3D& sceneCamera);
    void SetModel(const CVertices3D& modelVertices, const CMesh3D& modelMesh, double x, double y, double z);
    // An axis along which the model has no extent keeps scale 1.
    void SetModelSize(double x, double y, double z);
    // A box over explicit bounds, kept apart from boxSize: the renderer
    // draws a model's bounding box with it.
    void MakeBoxFromBounds(double x0, double x1, double y0, double y1, double z0, double z1);
    // Builds the solid's lists from its parameters; cameras and models are
    // left without geometry.
    void Rebuild();

    // Lifts or lowers the object so that its lowest corner is at the height;
    // an object without faces has no corner and stays where it is.
    void DropToGround(double height);
    void MoveXZ(double dx, double dz)
    {
        px += dx;
        pz += dz;
    }
    void MoveY(double dy) { py += dy; }

    bool IsStage() const { return kind == Object3DPlane && planeSize.stage; }
    bool IsNotStage() const { return !IsStage(); }
    bool IsMovable() const { return !IsStage() && kind != Object3DCamera; }

    // The number of parts division lines cut a face's longer and shorter
    // side into, held to 1..kMaxDivisions.
    int32_t GetDivLong() const { return divlong; }
    int32_t GetDivShort() const { return divshort; }
    void SetDivLong(int32_t value);
    void SetDivShort(int32_t value);

    // Scale (models only), turns and the move to the position.
    CMatrix3D ModelTransform(const CVector3D& position) const { return ModelTransform(position, ry); }
    // The same turned by turnY about y in place of ry (a billboard drawn
    // the way the camera is turned).
    CMatrix3D ModelTransform(const CVector3D& position, double turnY) const;

private:
    int32_t divlong = 1;
    int32_t divshort = 1;
};

} // namespace kiln
