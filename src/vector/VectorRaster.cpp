/*
 * Draws an object's raster, with its repeats, into the target. DrawRaster combines the object's
 * scale with the view's, picks either the full raster or a reduced level, and works out which
 * copies meet the target on each axis. Each copy is then blended unscaled or stretched by the
 * remaining factor. The range of copies and the place of each copy must be computed from the same
 * copy size, or copies at the edges would be missed.
 */
#include "vector/VectorRaster.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "engine/CMangaVector.h"
#include "engine/TVectorRenderParam.h"
#include "image/BltTileScaled.h"
#include "image/MipmapLevel.h"
#include "image/TBltInfo32.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

// The copies along one axis that meet 0..extent: first and last index and
// the step between the copies drawn. Copies thinner than a pixel are drawn
// one per pixel, so a huge repeat count costs no more than the target.
struct CopyRange {
    // The defaults form an empty range: last lies below first, so a loop from first to last does
    // not run.
    int64_t first = 0;
    int64_t last = -1;
    int64_t step = 1;
};

// Copy i covers origin + i * size up to the next copy. With origin -250, size 100, count 10 and
// extent 300, first is floor(2.5) = 2 and last is floor(5.5) = 5, so copies 2 to 5 are drawn.
CopyRange VisibleCopies(double origin, double size, int32_t count, int32_t extent)
{
    CopyRange range;
    // Written as a negated comparison so that a NaN size is refused as well as zero and negative
    // ones.
    if (!(size > 0.0) || !std::isfinite(size) || !std::isfinite(origin))
        return range;
    const double first = std::max(0.0, std::floor(-origin / size));
    const double last = std::min(count - 1.0, std::floor((extent - origin) / size));
    // A count of 0 makes last -1 and ends here too. The test comes before the casts, so both
    // values are known to lie between 0 and count - 1 when converted.
    if (first > last)
        return range;
    range.first = static_cast<int64_t>(first);
    range.last = static_cast<int64_t>(last);
    // A size of 0.25 gives a step of 4, one copy per pixel; a size of 0.4 gives 2, copies 0.8 of a
    // pixel apart. Rounding down keeps gaps from opening between them.
    range.step = size < 1.0 ? static_cast<int64_t>(std::floor(1.0 / size)) : 1;
    return range;
}

int32_t Floor(double v)
{
    return TruncCoord(std::floor(v));
}

// What the copies of one draw share: the blend settings, the first copy's corner in target pixels
// and the size of a copy as drawn.
struct Placement {
    TBltInfo32 blit;
    double X = 0.0;
    double Y = 0.0;
    double copyW = 0.0;
    double copyH = 0.0;
};

// One copy of a level image of lw x lh drawn scaled by (fx, fy), or
// blended as it is when both are exactly 1.
template <class Level>
void DrawLevel(const Level& level, const Placement& at, CImage32& target, double fx, double fy, int64_t gx, int64_t gy)
{
    const double lw = level.Width();
    const double lh = level.Height();
    // Each place is computed from the index, not added up from copy to copy, so rounding does not
    // accumulate: at 75.5 pixels a copy the starts are 0, 75 and 151.
    const int32_t dx = Floor(at.X + fx * lw * static_cast<double>(gx));
    const int32_t dy = Floor(at.Y + fy * lh * static_cast<double>(gy));
    if (fx == 1.0 && fy == 1.0) {
        if constexpr (std::is_same_v<Level, CImageTile32>)
            level.BlendOnto(at.blit, target, dx, dy);
        else
            level.BltToImage32(at.blit, target, dx, dy);
        return;
    }
    if constexpr (std::is_same_v<Level, CImageTile32>)
        BltTileScaled32(at.blit, target, dx, dy, fx * lw, fy * lh, level, 0, 0, lw, lh);
    else
        BltTileScaled8(at.blit, target, dx, dy, fx * lw, fy * lh, level, 0, 0, lw, lh);
}

} // namespace

void DrawRaster(CMangaVector& object, CImage32& target, const TVectorRenderParam& param)
{
    // Any other depth leaves the size at 0, which ends the draw after the outline is set.
    int32_t w = 0;
    int32_t h = 0;
    if (object.bpp == 32) {
        w = object.image32.Width();
        h = object.image32.Height();
    } else if (object.bpp == 8) {
        w = object.image8.Width();
        h = object.image8.Height();
    } else if (object.bpp == 1) {
        w = object.image1.Width();
        h = object.image1.Height();
    }
    const double Ex = object.RasterScaleX() * param.scaleX;
    const double Ey = object.RasterScaleY() * param.scaleY;
    Placement at;
    at.blit.op = BltOp::NormalAlpha;
    at.blit.opacity = object.prop.alpha;
    at.blit.paintColor = object.prop.color;
    at.X = (object.rect.x + param.dragX) * param.scaleX + param.offsetX;
    at.Y = (object.rect.y + param.dragY) * param.scaleY + param.offsetY;

    // The first copy's box, for the view's handles.
    const double bw = w * Ex;
    const double bh = h * Ey;
    // Clockwise from the top-left, corners and edge midpoints in turn, closed by repeating the
    // first point. It is set before the empty raster returns, so no earlier box remains.
    object.viewOutline.points = { { at.X, at.Y }, { at.X + bw / 2, at.Y }, { at.X + bw, at.Y },
        { at.X + bw, at.Y + bh / 2 }, { at.X + bw, at.Y + bh }, { at.X + bw / 2, at.Y + bh }, { at.X, at.Y + bh },
        { at.X, at.Y + bh / 2 }, { at.X, at.Y } };
    if (w <= 0 || h <= 0)
        return;

    double factor = 1.0;
    double residual = 1.0;
    // The level is chosen from the horizontal scale alone, and both axes are then divided by its
    // factor. With Ex 0.3 and a factor of 0.5, the level is drawn at 0.6. A negative level means
    // scaling straight from the full raster.
    int level = SelectMipLevel(Ex, factor, residual);
    // A 1-bit raster has no full-size level of coverage: its own bits.
    if (object.bpp == 1 && level == 0)
        level = -1;
    const double fx = level >= 0 ? Ex / factor : Ex;
    const double fy = level >= 0 ? Ey / factor : Ey;
    double lw = w;
    double lh = h;
    // The level's real size is read because it has whole pixels, so w * factor may not match it.
    if (level >= 1) {
        if (object.bpp == 32) {
            lw = object.mipmap32.Level(level)->Width();
            lh = object.mipmap32.Level(level)->Height();
        } else if (object.bpp == 8) {
            lw = object.mipmap8.Level(level)->Width();
            lh = object.mipmap8.Level(level)->Height();
        } else {
            lw = object.mipmap1.Level(level)->Width();
            lh = object.mipmap1.Level(level)->Height();
        }
    }
    // Must equal the spacing used when the copies are placed below, which for a level is its own
    // size times fx and fy.
    at.copyW = level >= 0 ? fx * lw : w * Ex;
    at.copyH = level >= 0 ? fy * lh : h * Ey;
    const CopyRange cols = VisibleCopies(at.X, at.copyW, object.RepeatX(), target.width);
    const CopyRange rows = VisibleCopies(at.Y, at.copyH, object.RepeatY(), target.height);
    for (int64_t gy = rows.first; gy <= rows.last; gy += rows.step) {
        for (int64_t gx = cols.first; gx <= cols.last; gx += cols.step) {
            if (level < 0) {
                const double dx = Floor(at.X + w * Ex * static_cast<double>(gx));
                const double dy = Floor(at.Y + h * Ey * static_cast<double>(gy));
                if (object.bpp == 32)
                    BltTileScaled32(at.blit, target, dx, dy, w * Ex, h * Ey, object.image32, 0, 0, w, h);
                else if (object.bpp == 8)
                    BltTileScaled8(at.blit, target, dx, dy, w * Ex, h * Ey, object.image8, 0, 0, w, h);
                else
                    BltTileScaled1(at.blit, target, dx, dy, w * Ex, h * Ey, object.image1, 0, 0, w, h);
            } else if (object.bpp == 32) {
                DrawLevel(level == 0 ? object.image32 : *object.mipmap32.Level(level), at, target, fx, fy, gx, gy);
            } else if (object.bpp == 8) {
                DrawLevel(level == 0 ? object.image8 : *object.mipmap8.Level(level), at, target, fx, fy, gx, gy);
            } else {
                // The level is at least 1 here, as level 0 was turned into -1 for 1-bit rasters.
                DrawLevel(*object.mipmap1.Level(level), at, target, fx, fy, gx, gy);
            }
        }
    }
}

} // namespace kiln
