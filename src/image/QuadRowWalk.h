#pragma once
#include <cstdint>
#include <vector>

#include "image/CImageTile.h"
#include "image/QuadFill.h"

namespace kiln {

// The row walk every quad fill shares, whatever its destination: each row
// of the quad inside a width x height destination is cut to its span,
// the span is sampled from the source (bilinear for 32 and 8 bits when
// smooth, else the nearest pixel) into one buffer, and row(y, x0, samples,
// count) writes it. False with fewer than 3 vertices.
template <class Tile, class Row>
bool WalkQuadRows(const Tile& source, const TQuadVertexList& list, int32_t width, int32_t height, bool smooth, Row row)
{
    int32_t first = 0, last = 0;
    if (!QuadRows(list, height, first, last))
        return false;
    if (width <= 0 || height <= 0)
        return true;
    TQuadEdgeList edges;
    BuildQuadEdges(list, edges);
    std::vector<typename Tile::Pixel> samples(static_cast<size_t>(width));
    TQuadSpan span;
    for (int32_t y = first; y <= last; ++y) {
        if (!QuadRowSpan(list, edges, y, width, smooth, span))
            continue;
        const int32_t n = span.x1 - span.x0;
        bool sampled = false;
        if constexpr (!Tile::kIsBits) {
            if (smooth) {
                int64_t u = span.u, v = span.v;
                for (int32_t i = 0; i < n; ++i, u += span.du, v += span.dv)
                    samples[i] = source.SampleBilinearFixed(u, v);
                sampled = true;
            }
        }
        if (!sampled)
            source.SampleSpanFixed(samples.data(), n, span.u, span.v, span.du, span.dv);
        row(y, span.x0, samples.data(), n);
    }
    return true;
}

} // namespace kiln
