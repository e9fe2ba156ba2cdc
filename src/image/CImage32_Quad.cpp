// Tiled images drawn through a quadrilateral into a plain 32-bit image:
// each row's span is sampled from the tiles into a buffer, then painted.
#include "image/CImage32.h"

#include "image/CImageTile.h"
#include "image/PixelKernels.h"
#include "image/QuadFill.h"
#include "image/QuadRowWalk.h"

namespace kiln {

namespace {

// paint(destination pixel, sample) for each sampled pixel of every row.
template <class Tile, class Paint>
bool FillQuad(CImage32& image, const Tile& source, const TQuadVertexList& list, const TQuadDrawInfo& info, Paint paint)
{
    return WalkQuadRows(source, list, image.width, image.height, info.smooth != 0,
        [&](int32_t y, int32_t x0, const typename Tile::Pixel* samples, int32_t n) {
            uint32_t* row = image.Data() + static_cast<size_t>(y) * image.width + x0;
            for (int32_t i = 0; i < n; ++i)
                paint(row + i, samples[i]);
        });
}

} // namespace

bool CImage32::FillQuadFromTile32(const CImageTile32& source, const TQuadVertexList& list, const TQuadDrawInfo& info)
{
    const uint8_t opacity = info.opacity;
    return FillQuad(*this, source, list, info, [opacity](uint32_t* d, uint32_t s) { PaintPixelOn(d, s, opacity); });
}

bool CImage32::FillQuadFromTile8(const CImageTile8& source, const TQuadVertexList& list, const TQuadDrawInfo& info)
{
    const uint32_t rgb = info.colour & 0x00ffffffu;
    const uint8_t opacity = info.opacity;
    return FillQuad(*this, source, list, info,
        [rgb, opacity](uint32_t* d, uint8_t s) { PaintPixelOn(d, static_cast<uint32_t>(s) << 24 | rgb, opacity); });
}

bool CImage32::FillQuadFromTile1(const CImageTile1& source, const TQuadVertexList& list, const TQuadDrawInfo& info)
{
    const uint32_t rgb = info.colour & 0x00ffffffu;
    const uint8_t opacity = info.opacity;
    return FillQuad(*this, source, list, info,
        [rgb, opacity](uint32_t* d, uint8_t s) { PaintPixelOn(d, (s ? 0xff000000u : 0u) | rgb, opacity); });
}

} // namespace kiln
