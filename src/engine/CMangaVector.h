#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/TMangaVectorProp.h"
#include "engine/fwd.h"
#include "image/CFiller.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "util/CVector2.h"
#include "util/DRECT.h"

namespace kiln {

class CImage32;

// One object of a vector layer: a shape, frame, balloon, image or scene.
// The engine owns objects inside its layers and needs of them only what
// copying, rotating, counting memory and drawing ask; the vector objects'
// own code (outline, text, fills, hit tests) grows this class, and draws it
// through the renderer it installs (IVectorRenderer).
//
// Constructed empty with no owner; the document sets the owner when it
// inserts the object. Not copyable: copies go through CopyFrom, which names
// the new owner.
class CMangaVector {
public:
    CMangaVector();
    ~CMangaVector();
    CMangaVector(const CMangaVector&) = delete;
    CMangaVector& operator=(const CMangaVector&) = delete;

    // Deep copy of everything the object holds, under a new owner.
    void CopyFrom(const CMangaVector& source, CMangaEngine* newOwner);

    // Centre of the bounding rectangle; (0, 0) while it is empty.
    void GetCenter(double& x, double& y) const;
    // Turns the points of a point-based object by angle radians about
    // (cx, cy); other kinds keep their geometry. The accumulated rotation
    // is the caller's (CMangaLayer::RotateSelected).
    void TransformPoints(double angle, double cx, double cy);

    // Draws the object through the installed renderer; nothing while none
    // is installed.
    void Render(CImage32& target, const TVectorRenderParam& param);

    // Geometry and icon, through the installed vector operations
    // (IVectorObjectOps.cpp); nothing happens while none is installed.
    void Scale(double sx, double sy, bool keepRaster);
    void Move(double dx, double dy);
    void ResetIcon();
    void UpdateIcon();
    // The shape makers: the kind and the geometry of a rectangle, ellipse,
    // polygon, line, polygonal frame or rectangular frame from a box or
    // document points, through the installed vector operations; nothing
    // happens while none is installed.
    void SetRect(double x, double y, double w, double h);
    void SetEllipse(double x, double y, double w, double h);
    // A polygon is kind 2 with a copy of the points, its corners rounded by
    // roundRate when round is set, whether or not the operations that
    // build its outline are installed.
    void SetPolygon(const std::vector<CVector2<double>>& points, bool round, double roundRate);
    void SetPolyline(const std::vector<CVector2<double>>& points, bool round, double roundRate, double lineWidth);
    void SetFrame(const std::vector<CVector2<double>>& points, double lineWidth);
    void SetFrameRect(double x, double y, double w, double h, double lineWidth);
    // A canvas turn or mirror (kinds of CMangaEngine::RotateCanvas) on a
    // canvas of the size before it.
    void TurnOnCanvas(int32_t kind, int32_t canvasWidth, int32_t canvasHeight);
    // The font of a text object; empty for other kinds and while no
    // operations are installed.
    std::string GetFontName() const;

    // The object-panel form of TMangaVectorProp::IsNotComicGuide.
    bool IsNotComicGuide() const { return prop.IsNotComicGuide(); }

    // Bytes held by the raster image of an image object and its levels.
    int64_t GetMemorySize() const;

    CMangaEngine* owner = nullptr;
    TMangaVectorProp prop;
    // Bounding rectangle in canvas pixels, rebuilt by the outline code.
    DRECT rect;
    // Document points of point-based objects.
    std::vector<CVector2<double>> points;
    // Marked by the object panel when the object was cut to its clipboard.
    bool cutMark = false;
    // Sum of the angles the rotate tool turned the object by, radians.
    double rotation = 0.0;
    // The fill layers of the object's area.
    CFiller filler;
    // Pixels of an image object at its depth, with display levels.
    CImageTile32 image32;
    CImageTile8 image8;
    CImageTile1 image1;
    CMangaMipmap32 mipmap32;
    CMangaMipmap8 mipmap8;
    CMangaMipmap1 mipmap1;
};

} // namespace kiln
