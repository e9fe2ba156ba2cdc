// Tiled images drawn through a quadrilateral into a plain 32-bit image:
// each row's span is sampled from the tiles into a buffer, then painted.
#include "image/CImage32.h"

#include <vector>

#include "image/CImageTile.h"
#include "image/PixelKernels.h"
#include "image/QuadFill.h"

namespace kiln {

namespace {

// paint(destination pixel, sample) for each sampled pixel of every row.
template <class Tile, class Paint>
bool FillQuad(CImage32& image, const Tile& source, const TQuadVertexList& list, const TQuadDrawInfo& info, Paint paint)
{
    int32_t first = 0, last = 0;
    if (!QuadRows(list, image.height, first, last))
        return false;
    if (image.width <= 0 || image.height <= 0)
        return true;
    TQuadEdgeList edges;
    BuildQuadEdges(list, edges);
    // Bilinear sampling for 32 and 8 bits; 1 bit stays nearest, shifted.
    const bool bilinear = info.smooth && !Tile::kIsBits;
    std::vector<typename Tile::Pixel> samples(static_cast<size_t>(image.width));
    TQuadSpan span;
    for (int32_t y = first; y <= last; ++y) {
        if (!QuadRowSpan(list, edges, y, image.width, info.smooth != 0, span))
            continue;
        const int32_t n = span.x1 - span.x0;
        if constexpr (!Tile::kIsBits) {
            if (bilinear) {
                int64_t u = span.u, v = span.v;
                for (int32_t i = 0; i < n; ++i, u += span.du, v += span.dv)
                    samples[i] = source.SampleBilinearFixed(u, v);
            } else {
                source.SampleSpanFixed(samples.data(), n, span.u, span.v, span.du, span.dv);
            }
        } else {
            source.SampleSpanFixed(samples.data(), n, span.u, span.v, span.du, span.dv);
        }
        uint32_t* row = image.Data() + static_cast<size_t>(y) * image.width + span.x0;
        for (int32_t i = 0; i < n; ++i)
            paint(row + i, samples[i]);
    }
    return true;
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
