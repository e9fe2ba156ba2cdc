#pragma once
#include "scene3d/CMatrix3D.h"
#include "scene3d/CObject3D.h"
#include "scene3d/CVector3D.h"
#include "util/CVector2.h"
#include "util/NRECT.h"

#include <cstdint>
#include <vector>

namespace kiln {

class CImage32;
class CObjects3DList;

// A guide line the document's perspective aids read, in view pixels.
struct TGuideSegment {
    CVector2<double> p0;
    CVector2<double> p1;
    uint32_t spare[2] = {};
};

// The camera and viewing state of one 3D scene: an orbit camera around a
// target point, the perspective projection into a view rectangle of pixels,
// the near plane, and the render and hit-test of the objects it points to.
// The scene owns neither its objects nor its handle icons.
//
// Camera space: x right, y up, z along the line of sight. View space:
// pixels, y down, origin at the top left of the image drawn into.
class CScene3D {
public:
    // Depth given to the stage so it is drawn first, and the coordinate of
    // the far ground point the horizon is found from.
    static constexpr double kFar = 999999999.9;

    CVector3D eye;
    double ry = 0.0;
    double rx = 0.0;
    double rz = 0.0;
    // View angle in degrees.
    double angle = 90.0;
    CVector3D target;
    double distance = 600.0;
    CObjects3DList* objects = nullptr;
    // Icons of the x, y and z size handles; pure blue is transparent.
    const CImage32* markerIcons[3] = {};
    std::vector<TGuideSegment> guideSegments;
    // Of the current object's quad faces, filled by Render while
    // collectGuides is set.
    std::vector<CVector2<double>> vanishingPoints;
    std::vector<double> vanishingAngles;
    bool collectGuides = true;
    bool fadeUnselected = false;
    double nearZ = 2.0;
    bool culling = false;
    bool shadowing = true;
    NRECT viewRect { 0, 0, 640, 480 };
    // Set by SetViewport: the view's diagonal in pixels, cot(angle / 2) and
    // the roll the projection turns by.
    double viewScale = 0.0;
    double focal = 1.0;
    double rollInUse = 0.0;

    CScene3D();

    void InitCamera();
    // Looks down at the origin from 600 cm, 30 degrees above the ground.
    void ResetCamera();
    // The eye from target, distance, rx and ry.
    void UpdateEye();
    void SetCamera(const CObject3D& cameraObject);
    // Exact comparison: any change of the scene camera makes it false.
    bool IsCamera(const CObject3D& cameraObject) const;
    // The camera as a saved viewpoint records it.
    TCamera3D Camera() const;
    void CopyCamera(const CScene3D& other);
    // The camera plus culling and shadowing.
    void CopySettings(const CScene3D& other);
    void SetObjects(CObjects3DList* list) { objects = list; }

    void SetViewport(const NRECT& rect);
    CMatrix3D ViewMatrix() const;
    // Billboard objects are turned by the camera's ry in place of their own.
    CMatrix3D ObjectMatrix(const CObject3D& object) const;
    // Not clipped to the view; a point at depth 0 lands on the centre.
    CVector2<double> Project(const CVector3D& p) const;
    // Cuts the segment at nearZ; false when it lies wholly nearer.
    bool ClipToNear(CVector3D& a, CVector3D& b) const;

    // Rendering (CScene3D_Render.cpp). Lines go into image, shadows into
    // shadowImage, which the caller has filled with 0xFFFF0000 and lays over
    // the picture with a colour-key blit afterwards.
    void Render(CImage32* image, CImage32* shadowImage, const NRECT& rect);
    void RenderObject(CImage32* image, const NRECT& rect, const CObject3D& object, bool isCurrent);
    void RenderShadow(CImage32* shadowImage, const NRECT& rect, const CObject3D& object, bool isCurrent);

    // The object under view pixel (x, y): the owner of the nearest face
    // containing it, else the stage, else -1 (CScene3D_HitTest.cpp).
    int32_t HitTest(const NRECT& rect, int32_t x, int32_t y);

    // 0, 1 or 2: the axis along which a and b lie furthest apart.
    static int32_t DominantAxis(const CVector3D& a, const CVector3D& b);
    // The axis that is neither i nor j.
    static int32_t ThirdAxis(int32_t i, int32_t j);

private:
    // Line styles: thin one-pixel and thick two-pixel.
    enum LineStyle { StyleThin = 1, StyleThick = 2 };

    void DrawHorizon(CImage32& image, const CMatrix3D& view);
    void DrawLine3D(CImage32& image, CVector3D a, CVector3D b, uint32_t colour, int style) const;
    void DrawLine2D(
        CImage32& image, const CVector2<double>& p, const CVector2<double>& q, uint32_t colour, int style) const;
    void FillPolygon3D(CImage32& image, const CVector3D* points, int32_t count, uint32_t colour);
    void DrawMarker(CImage32& image, const CVector3D& a, const CVector3D& b, int32_t kind) const;
    void DrawDivisions(CImage32& image, const CVector3D& a, const CVector3D& b, const CVector3D& c, const CVector3D& d,
        uint32_t colour, int32_t n) const;
    void DrawFaceDivisions(CImage32& image, const CObject3D& object, const CVector3D* corners,
        const CVertex3D* const* vertices, uint32_t colour) const;
    void CollectVanishingGuides(const CVector3D* corners);
    bool IsBackFace(const CVector3D* corners);
    // The corners of a face in camera space through m, and its vertices;
    // false for a face that is neither a triangle nor a quad or names a
    // missing vertex.
    static bool FaceCorners(const CObject3D& object, const CFace3D& face, const CMatrix3D& m, CVector3D* corners,
        const CVertex3D** vertices);

    // Scratch for the back-face test and the shadow fill, kept to spare an
    // allocation per face.
    std::vector<CVector2<double>> scratch;
};

} // namespace kiln
