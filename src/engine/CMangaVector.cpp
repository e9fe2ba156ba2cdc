/*
 * Implements a drawable object that can be a shape, a point list, a pen stroke, a raster, a 3D
 * scene or a page guide. The setters store prop.kind and the fields that kind uses, and the
 * measuring methods choose their fields by it again. For rasters bpp tells which of the three tile
 * images is in use, and the mipmap levels and icon have to be renewed through UpdateRaster once
 * the tiles have changed. The owner supplies the page size, the resolution and the renderer;
 * without one, sizes fall back to defaults and nothing is drawn.
 */
#include "engine/CMangaVector.h"

#include <algorithm>
#include <cmath>

#include "engine/CMangaAlign.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaSystem.h"
#include "engine/IVectorRenderer.h"
#include "engine/MemoryCount.h"
#include "engine/MipmapLevels.h"
#include "image/CImage1.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

// Each value is truncated by itself, so the right edge may fall short of the exact one: x 1.6 and
// width 2.6 give 1 and 2, an edge at 3 instead of 4.
NRECT TruncRect(double x, double y, double w, double h)
{
    return NRECT(TruncCoord(x), TruncCoord(y), TruncCoord(w), TruncCoord(h));
}

// Drawn sizes multiply zooms and repeats a file may make huge, or NaN.
int32_t TruncSize(double v)
{
    return ClampedTrunc<int32_t>(v, 0, kMaxPixelCoord);
}

// Line widths come from files and drags: kept to the pixel range.
int32_t TruncWidth(double width)
{
    return TruncCoord(width);
}

// The rectangle of the points, each counting as the pixel it truncates to.
NRECT PointBounds(const std::vector<CVector2<double>>& points)
{
    NRECT r;
    bool first = true;
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const CVector2<double>& p : points) {
        const int32_t x = TruncCoord(p.x);
        const int32_t y = TruncCoord(p.y);
        // The first point seeds all four limits. Starting from zero would stretch the rectangle to
        // the origin for points that lie far from it.
        if (first) {
            x0 = x1 = x;
            y0 = y1 = y;
            first = false;
            continue;
        }
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    // The limits are inclusive, hence the 1 added: points at x 2 and 5 cover 4 pixels, and a
    // single point covers one. An empty list leaves r as constructed.
    if (!first)
        r.Set(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    return r;
}

// Only the positions count here; GetBounds adds the room for the line width.
NRECT StrokeBounds(const std::vector<CStrokePoint>& stroke)
{
    std::vector<CVector2<double>> points;
    points.reserve(stroke.size());
    for (const CStrokePoint& p : stroke)
        points.push_back({ p.x, p.y });
    return PointBounds(points);
}

// The order matters: the levels are sized from the base and then computed from its pixels.
template <class Tiles, class Mipmap> void RebuildLevels(Tiles& tiles, Mipmap& mipmap)
{
    mipmap.SetBase(&tiles);
    mipmap.Resize();
    mipmap.Rebuild();
}

// The source's levels are copied instead of being computed again. The mipmap must be based on this
// object's tiles, not on those of the source, which may go away first.
template <class Tiles, class Mipmap> void CopyRaster(Tiles& tiles, Mipmap& mipmap, const Tiles& st, const Mipmap& sm)
{
    tiles.Assign(st);
    mipmap.SetBase(&tiles);
    mipmap.Resize();
    CopyMipmapLevels(mipmap, sm);
}

template <class Info, class Tiles, class Image> void BlitWhole(Tiles& tiles, const Image& image)
{
    tiles.Resize(image.width, image.height);
    // Earlier tiles are dropped so that nothing of the old content remains beside the new image.
    tiles.FreeTiles();
    const Info info;
    tiles.BltImage(info, 0, 0, image);
}

// A maker of raster content: the kind and depth, the tiles filled by fill,
// the rectangle of their size at the origin, then the levels and the icon.
template <class Tiles, class Fill>
void TakeRaster(CMangaVector& object, const Tiles& tiles, int32_t bpp, TMangaVectorKind kind, Fill fill)
{
    object.prop.kind = kind;
    object.bpp = bpp;
    // The tiles parameter is the object's own image, so its size may be read only after fill. The
    // bpp is set before, as UpdateRaster chooses the image by it.
    fill();
    // This puts the object back at the origin, so a position has to be set after the raster.
    object.rect.Set(0, 0, tiles.Width(), tiles.Height());
    object.UpdateRaster();
}

// The drawn scale of one raster pixel along an axis of the zoom: an
// image's at the page's resolution, a text's as zoomed, 1 for others.
double RasterScale(const CMangaVector& object, double zoom)
{
    switch (object.prop.kind) {
    case TMangaVectorKind::Image:
        return object.DpiRatio() * zoom;
    case TMangaVectorKind::Text:
        return zoom;
    default:
        return 1.0;
    }
}

} // namespace

// The mipmaps point into this very object, which is why a copy has to go through CopyFrom and its
// own SetBase calls.
CMangaVector::CMangaVector()
{
    mipmap32.SetBase(&image32);
    mipmap8.SetBase(&image8);
    mipmap1.SetBase(&image1);
}

CMangaVector::~CMangaVector() = default;

void CMangaVector::CopyFrom(const CMangaVector& source, CMangaEngine* newOwner)
{
    // The owner changes even when source is this object, so copying an object onto itself just
    // hands it to newOwner.
    owner = newOwner;
    if (&source == this)
        return;
    prop = source.prop;
    rotation = source.rotation;
    dragRotation = source.dragRotation;
    rect = source.rect;
    filler = source.filler;
    const TMangaVectorKind kind = source.prop.kind;
    if (kind == TMangaVectorKind::Text || kind == TMangaVectorKind::Image) {
        if (kind == TMangaVectorKind::Text)
            balloon = source.balloon;
        bpp = source.bpp;
        // Only the image that bpp selects is copied, together with its levels.
        if (bpp == 32)
            CopyRaster(image32, mipmap32, source.image32, source.mipmap32);
        else if (bpp == 8)
            CopyRaster(image8, mipmap8, source.image8, source.mipmap8);
        else if (bpp == 1)
            CopyRaster(image1, mipmap1, source.image1, source.mipmap1);
        if (kind == TMangaVectorKind::Image) {
            fileData = source.fileData;
            fileExtension = source.fileExtension;
        }
    }
    points = source.points;
    if (kind == TMangaVectorKind::Scene3D) {
        // Always a fresh list: the old one may be what another copy's scene
        // still pointed to.
        objects3D = std::make_unique<CObjects3DList>();
        objects3D->CopyFrom(source.objects3D.get());
        scene.CopySettings(source.scene);
        // The scene refers to its objects by pointer, so it is aimed at this object's list after
        // its settings are copied.
        scene.SetObjects(objects3D.get());
    }
    if (kind == TMangaVectorKind::Stroke)
        strokePoints = source.strokePoints;
    icon.Copy(source.icon);
    icon8.Copy(source.icon8);
}

void CMangaVector::SetRect(double x, double y, double w, double h)
{
    prop.kind = TMangaVectorKind::Rect;
    rect = TruncRect(x, y, w, h);
}

void CMangaVector::SetEllipse(double x, double y, double w, double h)
{
    prop.kind = TMangaVectorKind::Ellipse;
    rect = TruncRect(x, y, w, h);
}

void CMangaVector::SetFrameRect(double x, double y, double w, double h, double lineWidth)
{
    prop.kind = TMangaVectorKind::FRect;
    // A drag up or to the left gives negative sizes. They are turned round before truncation: x
    // 100 with w -40 becomes x 60 with w 40. SetRect and SetEllipse take the sizes as they come.
    if (w < 0) {
        x += w;
        w = -w;
    }
    if (h < 0) {
        y += h;
        h = -h;
    }
    rect = TruncRect(x, y, w, h);
    prop.lineWidth = TruncWidth(lineWidth);
}

void CMangaVector::SetPolygon(const std::vector<CVector2<double>>& list, bool round, double roundRate)
{
    prop.kind = TMangaVectorKind::Poly;
    prop.round = round;
    prop.roundRate = roundRate;
    // The caller may pass this object's own points to change only the kind or the rounding; no
    // copy is needed then.
    if (&list != &points)
        points = list;
}

void CMangaVector::SetPolyline(
    const std::vector<CVector2<double>>& list, bool round, double roundRate, double lineWidth)
{
    prop.kind = TMangaVectorKind::Line;
    prop.lineWidth = TruncWidth(lineWidth);
    prop.round = round;
    prop.roundRate = roundRate;
    if (&list != &points)
        points = list;
}

void CMangaVector::SetFrame(const std::vector<CVector2<double>>& list, double lineWidth)
{
    prop.kind = TMangaVectorKind::Frame;
    prop.lineWidth = TruncWidth(lineWidth);
    if (&list != &points)
        points = list;
}

void CMangaVector::SetStroke(
    const std::vector<CStrokePoint>& stroke, double lineWidth, double minWidthRatio, bool pressureWidth)
{
    prop.kind = TMangaVectorKind::Stroke;
    prop.lineWidth = TruncWidth(lineWidth);
    prop.minWidthRatio = minWidthRatio;
    prop.pressureWidth = pressureWidth;
    // The stroke has its own list with more than positions in it; points is left untouched.
    if (&stroke != &strokePoints)
        strokePoints = stroke;
}

void CMangaVector::SetRasterTiles32(const CImageTile32& tiles, TMangaVectorKind kind)
{
    TakeRaster(*this, image32, 32, kind, [&] { image32.Assign(tiles); });
}

void CMangaVector::SetRasterTiles32(CImageTile32&& tiles, TMangaVectorKind kind)
{
    // The tiles change hands without being copied. After the swap the caller's image holds this
    // object's former tiles, which are freed at once.
    TakeRaster(*this, image32, 32, kind, [&] {
        image32.Swap(tiles);
        tiles.FreeTiles();
    });
}

void CMangaVector::SetRasterTiles8(const CImageTile8& tiles, TMangaVectorKind kind)
{
    TakeRaster(*this, image8, 8, kind, [&] { image8.Assign(tiles); });
}

void CMangaVector::SetRasterTiles1(const CImageTile1& tiles, TMangaVectorKind kind)
{
    TakeRaster(*this, image1, 1, kind, [&] { image1.Assign(tiles); });
}

// The plain image is blitted into tiles of the same size, so the object always stores its raster
// in tiled form.
void CMangaVector::SetRasterImage32(const CImage32& image, TMangaVectorKind kind)
{
    TakeRaster(*this, image32, 32, kind, [&] { BlitWhole<TBltInfo32>(image32, image); });
}

void CMangaVector::SetRasterImage8(const CImage8& image, TMangaVectorKind kind)
{
    TakeRaster(*this, image8, 8, kind, [&] { BlitWhole<TBltInfo8>(image8, image); });
}

void CMangaVector::SetRasterImage1(const CImage1& image, TMangaVectorKind kind)
{
    TakeRaster(*this, image1, 1, kind, [&] { BlitWhole<TBltInfo1>(image1, image); });
}

void CMangaVector::SetFileData(const uint8_t* bytes, size_t count, const std::string& extension)
{
    // With null bytes the data becomes empty whatever count says.
    fileData.assign(bytes, bytes + (bytes ? count : 0));
    fileExtension = extension;
}

// Sets up the kind and depth only; the picture and its rectangle come later through one of the
// raster setters.
void CMangaVector::InitText(const std::string& name)
{
    prop.kind = TMangaVectorKind::Text;
    prop.name = name;
    bpp = 32;
}

// No rectangle is set, because GetBounds reports the whole page for this kind.
void CMangaVector::InitComicGuide(const std::string& name)
{
    prop.kind = TMangaVectorKind::Comic;
    prop.name = name;
    UpdateRaster();
}

void CMangaVector::InitScene3D(const std::string& name)
{
    prop.kind = TMangaVectorKind::Scene3D;
    prop.name = name;
    rect = NRECT(0, 0, 640, 480);
    // A new list frees the previous one, so the scene must be given the new pointer straight away.
    objects3D = std::make_unique<CObjects3DList>();
    scene.SetObjects(objects3D.get());
}

void CMangaVector::UpdateRaster()
{
    if (bpp == 32)
        RebuildLevels(image32, mipmap32);
    else if (bpp == 8)
        RebuildLevels(image8, mipmap8);
    else if (bpp == 1)
        RebuildLevels(image1, mipmap1);
    // The icon is renewed for every depth, even when bpp matches none of the three images and no
    // levels are rebuilt.
    ResetIcon();
    UpdateIcon();
}

// Does nothing for kinds that are not box based, whose place is given by their points.
void CMangaVector::SetPosition(int32_t x, int32_t y)
{
    if (!prop.IsBoxBased())
        return;
    rect.x = x;
    rect.y = y;
}

double CMangaVector::DpiRatio() const
{
    // A missing resolution counts as the default. Without an owner the page is taken to match the
    // image, so the ratio is exactly 1. An image of 300 on a page of 600 gives 2.0, and the casts
    // keep the opposite case at 0.5 instead of 0.
    const int32_t own = prop.dpi > 0 ? prop.dpi : kDefaultDpi;
    const int32_t page = owner ? owner->GetDPI() : own;
    return static_cast<double>(page) / static_cast<double>(own);
}

double CMangaVector::RasterScaleX() const
{
    return RasterScale(*this, prop.zoomX);
}

double CMangaVector::RasterScaleY() const
{
    return RasterScale(*this, prop.zoomY);
}

// Zero and negative repeats count as one, and kinds other than images do not repeat at all.
int32_t CMangaVector::RepeatX() const
{
    return prop.kind == TMangaVectorKind::Image ? std::max(1, prop.repeatX) : 1;
}

int32_t CMangaVector::RepeatY() const
{
    return prop.kind == TMangaVectorKind::Image ? std::max(1, prop.repeatY) : 1;
}

// For example, an image 100 pixels wide at 300 on a page of 600, with zoom 0.5 and 3 repeats, is
// drawn 2 * 0.5 * 3 * 100 = 300 wide.
double CMangaVector::DrawnWidth() const
{
    return RasterScaleX() * RepeatX() * rect.width;
}

double CMangaVector::DrawnHeight() const
{
    return RasterScaleY() * RepeatY() * rect.height;
}

NRECT CMangaVector::GetBounds() const
{
    NRECT r;
    switch (prop.kind) {
    case TMangaVectorKind::Rect:
    case TMangaVectorKind::Ellipse:
    case TMangaVectorKind::FRect:
        r = rect;
        break;
    case TMangaVectorKind::Poly:
        r = PointBounds(points);
        // Rounded corners may swing outside the points, so an eighth of each size is allowed as a
        // margin: bounds of 80 by 40 are inflated by 10 and 5.
        if (prop.round)
            r.Inflate(r.width / 8, r.height / 8);
        break;
    case TMangaVectorKind::Line:
        r = PointBounds(points);
        // The full line width is used as the margin, not half of it, which leaves room for joins
        // and ends.
        r.Inflate(prop.lineWidth, prop.lineWidth);
        break;
    case TMangaVectorKind::Frame:
        r = PointBounds(points);
        break;
    case TMangaVectorKind::Stroke:
        r = StrokeBounds(strokePoints);
        r.Inflate(prop.lineWidth, prop.lineWidth);
        break;
    case TMangaVectorKind::Image:
    case TMangaVectorKind::Text:
    case TMangaVectorKind::Scene3D:
        r.Set(rect.x, rect.y, TruncSize(DrawnWidth()), TruncSize(DrawnHeight()));
        break;
    case TMangaVectorKind::Comic:
        // Without an owner there is no page size, and r falls through to the 1 by 1 rectangle
        // below.
        if (owner)
            r.Set(0, 0, owner->width, owner->height);
        break;
    default:
        break;
    }
    // Callers can count on sides that are not zero: an object without content gives one pixel at
    // the origin, and a zero side becomes 1.
    if (r.IsNull())
        return NRECT(0, 0, 1, 1);
    if (r.width == 0)
        r.width = 1;
    if (r.height == 0)
        r.height = 1;
    return r;
}

// The halves are integer divisions, so the centre lies on a whole pixel: x 10 with width 5 gives
// 12.
void CMangaVector::GetCenter(double& x, double& y) const
{
    const NRECT r = GetBounds();
    x = static_cast<double>(r.x + r.width / 2);
    y = static_cast<double>(r.y + r.height / 2);
}

CVector2<double> CMangaVector::GetHandlePoint(int32_t index) const
{
    const double x = rect.x;
    const double y = rect.y;
    double w = rect.width;
    double h = rect.height;
    // Images show their handles at the drawn scale, but repeats are not counted, so the handles
    // frame a single copy.
    if (prop.kind == TMangaVectorKind::Image) {
        w *= DpiRatio() * prop.zoomX;
        h *= DpiRatio() * prop.zoomY;
    }
    // The handles run clockwise from the top left corner: even numbers are corners, odd ones the
    // middles of sides. Any other index gives the origin.
    switch (index) {
    case 0:
        return { x, y };
    case 1:
        return { x + w / 2, y };
    case 2:
        return { x + w, y };
    case 3:
        return { x + w, y + h / 2 };
    case 4:
        return { x + w, y + h };
    case 5:
        return { x + w / 2, y + h };
    case 6:
        return { x, y + h };
    case 7:
        return { x, y + h / 2 };
    default:
        return { 0.0, 0.0 };
    }
}

// The angle is in radians. A quarter turn about the origin takes (10, 0) to (0, 10), which is
// clockwise on a page whose y grows downwards.
void CMangaVector::TransformPoints(double angle, double cx, double cy)
{
    if (!prop.IsPointBased())
        return;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const auto turn = [&](double& x, double& y) {
        // Both distances are taken before x is overwritten, since the new y depends on the old x
        // as well.
        const double dx = x - cx;
        const double dy = y - cy;
        x = cx + dx * c - dy * s;
        y = cy + dx * s + dy * c;
    };
    for (CVector2<double>& p : points)
        turn(p.x, p.y);
    if (prop.IsStroke())
        for (CStrokePoint& p : strokePoints)
            turn(p.x, p.y);
}

void CMangaVector::SnapToGuide(const CMangaAlign* align, const TMangaGrid* grid, int32_t dpi)
{
    // Only the top left corner is snapped and the size stays as it is. The points further down are
    // snapped one by one, so a point-based shape may change its form.
    if (prop.IsBoxBased()) {
        double x = rect.x;
        double y = rect.y;
        CMangaAlign::SnapPoint(align, grid, dpi, x, y, x, y);
        rect.x = TruncCoord(x);
        rect.y = TruncCoord(y);
    }
    if (prop.HasPointList())
        for (CVector2<double>& p : points)
            CMangaAlign::SnapPoint(align, grid, dpi, p.x, p.y, p.x, p.y);
}

// Drawing is left to the renderer registered with the system. If the owner, its system or the
// renderer is missing, target stays unchanged.
void CMangaVector::Render(CImage32& target, const TVectorRenderParam& param)
{
    if (IVectorRenderer* renderer = owner && owner->system ? owner->system->vectorRenderer : nullptr)
        renderer->Render(*this, target, param);
}

void CMangaVector::ClearOutlineCache()
{
    // Swapping with an empty list also releases the memory, which clear() would keep as capacity.
    PointList().swap(outlineCache.points);
}

int32_t CMangaVector::IconBpp() const
{
    // The kind is tested as well, because bpp says nothing about an object that is not a raster.
    // Rasters of 8 and 1 bit share an 8-bit icon.
    const bool raster = prop.kind == TMangaVectorKind::Image || prop.kind == TMangaVectorKind::Text;
    return raster && (bpp == 8 || bpp == 1) ? 8 : 32;
}

// Counts tiles and mipmap levels of all three depths, but not points, file data, icons or 3D
// objects.
int64_t CMangaVector::GetMemorySize() const
{
    return TileMemorySize(image1) + TileMemorySize(image8) + TileMemorySize(image32) + MipmapMemorySize(mipmap1)
        + MipmapMemorySize(mipmap8) + MipmapMemorySize(mipmap32);
}

} // namespace kiln
