/*
 * Paints a dab whose ink is the target's own pixels, read a fixed shift away and wrapped round the
 * image edges. Both entry points, for 8-bit and 1-bit tiles, run one template that sets up the dab
 * geometry, walks its box row by row, gets a weight for each pixel and blends the shifted pixel
 * in. Source and destination are the same image, so the scan order shapes the result.
 */
#include "brush/DabKernels.h"

#include "brush/DabGeometry.h"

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
    // The cover class and strength are read only after a hit.
    if (!hit)
        return 0;
    if (o.stipple) {
        // Strength decides here how many pixels are painted, not how strongly: a pixel that passes
        // the noise goes on at 255, so the second strength factor no longer weakens it.
        if (SampleNoise512(x, y) > a)
            return 0;
        a = 255;
    }
    const int64_t s = selection ? PixelAt64(*selection, int64_t { x } + selOffsetX, int64_t { y } + selOffsetY) : 255;
    int64_t a1 = a * s / 255;
    if (cover == TCover::Partial) {
        int64_t c = g.Coverage(x, y);
        if (!o.antiAlias)
            c = c < 128 ? 0 : 255;
        a1 = (c * a / 255) * s / 255;
    }
    // With full cover and no selection, strength 128 gives 128 * 128 / 255 = 64. The division
    // truncates, so strengths below 16 end at 0 and leave the pixel alone.
    return a1 * a / 255;
}

// Position v + shift wrapped into 0 .. size - 1.
int32_t Wrap(int32_t v, int32_t shift, int32_t size)
{
    // The remainder keeps the sign of the sum: position 2 with shift -5 and size 100 gives -3,
    // then 97. The 64-bit sum cannot overflow.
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
            // A shiftX of 10 reads ten pixels to the right, which this row has not reached unless
            // the position wrapped; -10 reads pixels it may have just painted.
            const auto value = target.GetPixel(Wrap(x, shiftX, w), Wrap(y, shiftY, h));
            if (o.createTiles)
                target.BlendPixel(x, y, value, static_cast<uint8_t>(weight));
            else
                target.BlendPixelExisting(x, y, value, static_cast<uint8_t>(weight));
        }
    }
    // True means the geometry was accepted, even if every weight was 0.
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

} // namespace kiln
