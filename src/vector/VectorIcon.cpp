/*
 * Makes the small preview pictures of vector objects, at most 40 pixels a side. ResetVectorIcon
 * sizes and clears the object's 32-bit and 8-bit icons, and DrawVectorIcon then fills one of them
 * at the size it finds, so the reset has to come first. Raster objects of 8 or 1 bit go to the
 * 8-bit icon; 32-bit rasters, comic guides and all other kinds go to the 32-bit one.
 */
#include "vector/VectorIcon.h"

#include <algorithm>

#include "engine/CMangaVector.h"
#include "engine/TVectorRenderParam.h"
#include "util/SmallMath.h"

namespace kiln {

namespace {

constexpr int32_t kIconSide = 40;
constexpr int32_t kGuideShortSide = 28;

// Reads the size from the image that matches the object's depth. For another depth it returns
// false and leaves w and h alone.
bool RasterSize(const CMangaVector& object, int32_t& w, int32_t& h)
{
    switch (object.bpp) {
    case 32:
        w = object.image32.Width();
        h = object.image32.Height();
        return true;
    case 8:
        w = object.image8.Width();
        h = object.image8.Height();
        return true;
    case 1:
        w = object.image1.Width();
        h = object.image1.Height();
        return true;
    default:
        return false;
    }
}

bool IsRaster(const CMangaVector& object)
{
    return object.prop.kind == TMangaVectorKind::Image || object.prop.kind == TMangaVectorKind::Text;
}

void DrawGuideIcon(const CMangaVector& object, CImage32& icon)
{
    constexpr uint32_t kInk = 0xFF000000u;
    constexpr uint8_t kOpacity = 64;
    icon.Fill(0xFFFFFFFFu);
    const int32_t w = icon.width;
    const int32_t h = icon.height;
    // In a 40 x 28 icon, half is 20: each page gets a 14 x 22 outline with an 8 x 16 one inside
    // it, starting at x = 3 and x = 23 for the outer ones, and the fold line stands at x = 20.
    if (object.prop.comicGuide.open) {
        const int32_t half = w / 2;
        icon.DrawRectOutline(3, 3, half - 6, h - 6, kInk, kOpacity);
        icon.DrawRectOutline(6, 6, half - 12, h - 12, kInk, kOpacity);
        icon.DrawRectOutline(half + 3, 3, half - 6, h - 6, kInk, kOpacity);
        icon.DrawRectOutline(half + 6, 6, half - 12, h - 12, kInk, kOpacity);
        icon.DrawLine(half, 0, half, h, kInk, kOpacity);
    } else {
        icon.DrawRectOutline(4, 4, w - 8, h - 8, kInk, kOpacity);
        icon.DrawRectOutline(8, 8, w - 16, h - 16, kInk, kOpacity);
    }
}

} // namespace

void ResetVectorIcon(CMangaVector& object)
{
    // This full square remains the answer for a raster whose depth RasterSize does not know.
    NRECT box(0, 0, kIconSide, kIconSide);
    int32_t w = 0;
    int32_t h = 0;
    if (IsRaster(object)) {
        if (RasterSize(object, w, h))
            FitRectKeepAspect(kIconSide, kIconSide, w, h, box);
    } else if (object.prop.kind == TMangaVectorKind::Comic) {
        if (object.prop.comicGuide.open)
            box.Set(0, 0, kIconSide, kGuideShortSide);
        else
            box.Set(0, 0, kGuideShortSide, kIconSide);
    } else {
        const NRECT bounds = object.GetBounds();
        FitRectKeepAspect(kIconSide, kIconSide, bounds.width, bounds.height, box);
    }
    // A raster without width fits as a sliver of unbounded height.
    const int32_t iw = std::clamp(box.width, 1, kIconSide);
    const int32_t ih = std::clamp(box.height, 1, kIconSide);
    // Both icons get the same size whatever the kind, as the choice between them is made only when
    // drawing.
    object.icon.Resize(iw, ih);
    object.icon8.Resize(iw, ih);
    object.icon.Fill(0xFFFFFFFFu);
    object.icon8.Fill(0);
}

void DrawVectorIcon(CMangaVector& object, CImage32& icon, CImage8& icon8)
{
    if (IsRaster(object)) {
        // Only the icon matching the depth is written; the other keeps its contents, and an
        // unknown depth writes neither.
        if (object.bpp == 32)
            icon.ScaleRectFromTiles(object.image32, 0, 0, icon.width, icon.height, 1, nullptr);
        else if (object.bpp == 8)
            icon8.ScaleRectFromTiles(object.image8, 0, 0, icon8.width, icon8.height, 1, nullptr);
        else if (object.bpp == 1)
            icon8.ScaleRectFromBitTiles(object.image1, 0, 0, icon8.width, icon8.height, 1, nullptr);
        return;
    }
    if (object.prop.kind == TMangaVectorKind::Comic) {
        DrawGuideIcon(object, icon);
        return;
    }
    NRECT bounds = object.GetBounds();
    // The growth leaves room around the shape. The division is whole, so a side shorter than 8
    // gains nothing.
    if (object.prop.kind != TMangaVectorKind::Scene3D)
        bounds.Inflate(bounds.width / 8, bounds.height / 8);
    // Each axis has its own scale, so the bounds fill the icon exactly even though its sides were
    // rounded to whole pixels.
    const double sx = static_cast<double>(icon.width) / bounds.width;
    const double sy = static_cast<double>(icon.height) / bounds.height;
    // Replaces the white left by the reset with full transparency, so only the object itself
    // shows.
    icon.Fill(0);
    TVectorRenderParam param;
    // Brings the corner of the bounds to the icon's origin. With bounds.x = 100, a width of 80 and
    // a 40 pixel icon, sx is 0.5 and the offset -50: page x 100 lands on 0 and 180 on 40.
    param.offsetX = -sx * bounds.x;
    param.offsetY = -sy * bounds.y;
    param.scaleX = sx;
    param.scaleY = sy;
    // The value 1 makes CVectorRenderer smooth the edges even when the object's own setting is
    // off.
    param.antialias = 1;
    object.Render(icon, param);
}

} // namespace kiln
