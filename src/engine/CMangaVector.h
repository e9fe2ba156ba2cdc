#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/TMangaVectorProp.h"
#include "engine/fwd.h"
#include "geometry/CShape.h"
#include "geometry/CShape2.h"
#include "geometry/CStrokePoint.h"
#include "image/CFiller.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CMipmapTile.h"
#include "scene3d/CObjects3DList.h"
#include "scene3d/CScene3D.h"
#include "util/CVector2.h"
#include "util/NRECT.h"

namespace kiln {

class CImage1;
class CTextBalloon;
struct TMangaGrid;

// One object of a vector layer: a shape, frame, line, pen stroke, image,
// text, comic guide or scene. One class holds the members of every kind;
// the kind (prop.kind) says which are in use. The engine keeps the object's
// data, its makers, copies, bounds and handles; its drawing, text and the
// geometry edits of the layer commands are the vector objects' own code
// above the engine, reached through IVectorRenderer and IVectorObjectOps.
//
// Constructed empty (kind 0) with no owner; the document sets the owner
// when it inserts the object. Not copyable: copies go through CopyFrom,
// which names the new owner.
class CMangaVector {
public:
    CMangaVector();
    ~CMangaVector();
    CMangaVector(const CMangaVector&) = delete;
    CMangaVector& operator=(const CMangaVector&) = delete;

    // Deep copy of everything the source's kind uses, under a new owner.
    // Members another kind uses keep what they held.
    void CopyFrom(const CMangaVector& source, CMangaEngine* newOwner);

    // Makers: each sets the kind and its members and leaves the rest.
    // Doubles reach the integer rectangle truncated.
    void SetRect(double x, double y, double w, double h);
    void SetEllipse(double x, double y, double w, double h);
    // A negative size counts from the other side.
    void SetFrameRect(double x, double y, double w, double h, double lineWidth);
    void SetPolygon(const std::vector<CVector2<double>>& points, bool round, double roundRate);
    void SetPolyline(const std::vector<CVector2<double>>& points, bool round, double roundRate, double lineWidth);
    void SetFrame(const std::vector<CVector2<double>>& points, double lineWidth);
    void SetStroke(const std::vector<CStrokePoint>& stroke, double lineWidth, double minWidthRatio, bool pressureWidth);
    // Raster content of an image (11) or text (12) object at (0, 0).
    void SetRasterTiles32(const CImageTile32& tiles, TMangaVectorKind kind);
    // The same taking the tiles themselves (tiles is left empty): a big
    // picture placed from a file is never held twice.
    void SetRasterTiles32(CImageTile32&& tiles, TMangaVectorKind kind);
    void SetRasterTiles8(const CImageTile8& tiles, TMangaVectorKind kind);
    void SetRasterTiles1(const CImageTile1& tiles, TMangaVectorKind kind);
    void SetRasterImage32(const CImage32& image, TMangaVectorKind kind);
    void SetRasterImage8(const CImage8& image, TMangaVectorKind kind);
    void SetRasterImage1(const CImage1& image, TMangaVectorKind kind);
    // The bytes of the image file an image object came from.
    void SetFileData(const uint8_t* bytes, size_t count, const std::string& extension);
    void InitText(const std::string& name);
    void InitComicGuide(const std::string& name);
    // A 3D scene (kind 31) of 640 x 480 at the origin with a new, empty
    // object list linked to its scene.
    void InitScene3D(const std::string& name);

    // Rebuilds the display levels of the raster at the current depth, then
    // the list icon; other depths leave the levels alone.
    void UpdateRaster();

    // Box-placed kinds only.
    void SetPosition(int32_t x, int32_t y);
    int32_t GetX() const { return rect.x; }
    int32_t GetY() const { return rect.y; }
    // The integer rectangle the object covers on the canvas; never a zero
    // side.
    NRECT GetBounds() const;
    // Centre of GetBounds, halves truncated.
    void GetCenter(double& x, double& y) const;
    static constexpr int32_t HandleCount() { return 8; }
    // Resize handle i (0 top-left, clockwise); (0, 0) outside 0..7.
    CVector2<double> GetHandlePoint(int32_t index) const;
    // The on-canvas size of one copy of the raster of an image, text or
    // scene object, as Render draws it (zoom, resolution ratio).
    double RasterScaleX() const;
    double RasterScaleY() const;
    // Document dpi / object dpi as a real number; an object dpi of 0 or
    // less counts as 600.
    double DpiRatio() const;
    // How often an image is repeated across and down (at least once); 1 for
    // other kinds.
    int32_t RepeatX() const;
    int32_t RepeatY() const;
    // The on-canvas size of a box-placed object with every repeat: the
    // rectangle's size for shapes and scenes.
    double DrawnWidth() const;
    double DrawnHeight() const;

    // Turns the points of a point-based object by angle radians about
    // (cx, cy); other kinds keep their geometry. The accumulated rotation
    // is the caller's (CMangaLayer::RotateSelected).
    void TransformPoints(double angle, double cx, double cy);
    // Snaps the rectangle origin and the points to the current guide.
    void SnapToGuide(const CMangaAlign* align, const TMangaGrid* grid, int32_t dpi);

    // Draws the object through the renderer of its document's settings;
    // nothing without an owner or a renderer.
    void Render(CImage32& target, const TVectorRenderParam& param);
    // Forgets the document outline of the last render that built one.
    void ClearOutlineCache();

    // Geometry and icon, through the vector operations of the document's
    // settings (IVectorObjectOps.cpp); nothing happens without an owner or
    // operations.
    void Scale(double sx, double sy, bool keepPosition);
    void Move(double dx, double dy);
    void ResetIcon();
    void UpdateIcon();
    // A canvas turn or mirror (kinds of CMangaEngine::RotateCanvas) on a
    // canvas of the size before it.
    void TurnOnCanvas(int32_t kind, int32_t canvasWidth, int32_t canvasHeight);
    // The font of a text object; empty for other kinds and without
    // operations.
    std::string GetFontName() const;
    // The vector operations of the owner's settings; null without.
    IVectorObjectOps* VectorOps() const;
    // 8 when the list shows icon8 (8- and 1-bit rasters), else 32.
    int32_t IconBpp() const;

    // The object-panel form of TMangaVectorProp::IsNotComicGuide.
    bool IsNotComicGuide() const { return prop.IsNotComicGuide(); }

    // Bytes held by the raster image of an image object and its levels.
    int64_t GetMemorySize() const;

    CMangaEngine* owner = nullptr;
    TMangaVectorProp prop;
    // Depth of the raster of an image or text object: 32, 8 or 1; 0 none.
    int32_t bpp = 0;
    // The raster at its depth, with display levels.
    CImageTile32 image32;
    CImageTile8 image8;
    CImageTile1 image1;
    CMangaMipmap32 mipmap32;
    CMangaMipmap8 mipmap8;
    CMangaMipmap1 mipmap1;
    // The image file an image object was read with, and its extension
    // without the dot.
    std::vector<uint8_t> fileData;
    std::string fileExtension;
    // The text of a text object. Shared between copies and never changed
    // in place: an edit puts in a new balloon.
    std::shared_ptr<const CTextBalloon> balloon;
    // Where a scene last drew itself in its target, its origin and the
    // viewport offset it was handed.
    NRECT renderRect;
    double renderOriginX = 0.0;
    double renderOriginY = 0.0;
    double renderViewportX = 0.0;
    double renderViewportY = 0.0;
    // The solids of a 3D scene; null until InitScene3D or a copy of a
    // scene makes one. The scene's camera and settings, linked to it.
    std::unique_ptr<CObjects3DList> objects3D;
    CScene3D scene;
    // The fill layers of the object's area.
    CFiller filler;
    // Placing rectangle in canvas pixels; an image's or text's raster size.
    NRECT rect;
    // Document points of polygons, frames and polylines.
    std::vector<CVector2<double>> points;
    // The pen stroke.
    std::vector<CStrokePoint> strokePoints;
    // The object panel's list icon, and its 8-bit form for 8- and 1-bit
    // rasters.
    CImage32 icon;
    CImage8 icon8;
    // Outline of the last render: in document pixels plus drag offset (when
    // asked for), in target pixels, and a frame's ring in target pixels.
    // Working state, never copied.
    CShape outlineCache;
    CShape viewOutline;
    CShape2 viewFrameRing;
    // Turn of a rectangle or ellipse about its centre, radians.
    double rotation = 0.0;
    // Sum of the angles a rotate drag turned a point object by, radians.
    double dragRotation = 0.0;
    // Marked by the object panel when the object was cut to its clipboard.
    bool cutMark = false;
};

} // namespace kiln
