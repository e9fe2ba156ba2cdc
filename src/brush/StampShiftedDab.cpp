#include "brush/DabKernels.h"

#include "brush/DabGeometry.h"

#include <climits>

namespace kiln {

namespace {

using namespace dab_detail;

// The weight of pixel (x, y) of a shifted dab, 0 for a pixel left alone.
// The strength enters twice: once through the coverage and selection, once
// more on top.
template <class Param>
int64_t ShiftedWeight(const TDabGeometry& g, const int32_t* profile, const CImageTile8* selection, int32_t selOffsetX,
    int32_t selOffsetY, const Param& o, int32_t x, int32_t y, int64_t dy)
{
    TCover cover;
    int64_t a;
    const bool hit = profile ? DabClass<true>(g, profile, x, y, dy, o.alpha, cover, a)
                             : DabClass<false>(g, profile, x, y, dy, o.alpha, cover, a);
    if (!hit)
        return 0;
    if (o.stipple) {
        if (SampleNoise512(x, y) > a)
            return 0;
        a = 255;
    }
    int64_t s = 255;
    if (selection) {
        const int64_t sx = int64_t { x } + selOffsetX, sy = int64_t { y } + selOffsetY;
        const bool inside = sx >= 0 && sy >= 0 && sx < selection->Width() && sy < selection->Height();
        s = inside ? selection->GetPixel(static_cast<int32_t>(sx), static_cast<int32_t>(sy)) : 0;
    }
    int64_t a1 = a * s / 255;
    if (cover == TCover::Partial) {
        int64_t c = g.Coverage(x, y);
        if (!o.antiAlias)
            c = c < 128 ? 0 : 255;
        a1 = (c * a / 255) * s / 255;
    }
    return a1 * a / 255;
}

// Position v + shift wrapped into 0 .. size - 1.
int32_t Wrap(int32_t v, int32_t shift, int32_t size)
{
    const int64_t m = (int64_t { v } + shift) % size;
    return static_cast<int32_t>(m < 0 ? m + size : m);
}

template <class Tile, class Param>
bool StampShiftedDab(Tile& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY, double cx,
    double cy, double r, const Param& o, int32_t shiftX, int32_t shiftY)
{
    TDabGeometry g;
    if (!g.Make(target.Width(), target.Height(), cx, cy, r, o.supersample))
        return false;
    const int32_t* profile = o.softProfile ? SoftProfileFor(r, o.alpha, o.softness).data() : nullptr;
    const int32_t w = target.Width(), h = target.Height();
    // Pixel by pixel through the tile grid: a shift back into the dab reads
    // what the dab has already written.
    for (int32_t y = g.box.y; y < g.box.y + g.box.height; ++y) {
        const int64_t dy = 32 * int64_t { y } - g.c32y;
        for (int32_t x = g.box.x; x < g.box.x + g.box.width; ++x) {
            const int64_t weight = ShiftedWeight(g, profile, selection, selOffsetX, selOffsetY, o, x, y, dy);
            if (weight == 0)
                continue;
            const auto value = target.GetPixel(Wrap(x, shiftX, w), Wrap(y, shiftY, h));
            if (o.createTiles)
                target.BlendPixel(x, y, value, static_cast<uint8_t>(weight));
            else
                target.BlendPixelExisting(x, y, value, static_cast<uint8_t>(weight));
        }
    }
    return true;
}

} // namespace

bool StampShiftedDab8(CImageTile8& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY,
    double cx, double cy, double r, const TDabParam8& options, int32_t shiftX, int32_t shiftY)
{
    return StampShiftedDab(target, selection, selOffsetX, selOffsetY, cx, cy, r, options, shiftX, shiftY);
}

bool StampShiftedDab1(CImageTile1& target, const CImageTile8* selection, int32_t selOffsetX, int32_t selOffsetY,
    double cx, double cy, double r, const TDabParam1& options, int32_t shiftX, int32_t shiftY)
{
    return StampShiftedDab(target, selection, selOffsetX, selOffsetY, cx, cy, r, options, shiftX, shiftY);
}

void CopyShiftedThroughMask32(CImageTile32& destination, const CImageTile32& source, int32_t x, int32_t y,
    int32_t width, int32_t height, const CImageTile8& mask, int32_t sourceShiftX, int32_t sourceShiftY,
    int32_t maskOffsetX, int32_t maskOffsetY)
{
    NRECT r(x, y, width, height);
    if (!ClipRectToImage(destination.Width(), destination.Height(), r))
        return;
    // Positions beyond the int range read 0, as outside any image.
    const auto at = [](int32_t v, int32_t shift) {
        const int64_t p = int64_t { v } + shift;
        return p < 0 || p > INT32_MAX ? -1 : static_cast<int32_t>(p);
    };
    for (int32_t py = r.y; py < r.y + r.height; ++py) {
        const int32_t my = at(py, maskOffsetY);
        for (int32_t px = r.x; px < r.x + r.width; ++px) {
            const uint8_t m = mask.GetPixel(at(px, maskOffsetX), my);
            if (m != 0)
                destination.BlendPixel(px, py, source.GetPixel(at(px, sourceShiftX), at(py, sourceShiftY)), m);
        }
    }
}

} // namespace kiln
