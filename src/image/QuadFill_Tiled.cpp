// The quad fills into tiled images: each row's samples are written tile
// segment by tile segment straight into the tiles' rows.
#include "image/QuadFill.h"

#include <algorithm>

#include "image/CImageTile.h"
#include "image/PixelKernels.h"
#include "image/QuadRowWalk.h"

namespace kiln {

namespace {

// write(tile row from x0's cell, samples, count) for each segment of a
// row span lying in one tile; the tile is created first only when
// wanted(samples, count) says the segment changes something.
template <class Tile, class Wanted, class Write>
bool MapQuadInto(Tile& destination, const Tile& source, const TQuadVertexList& list, const TTransformOption& option,
    Wanted wanted, Write write)
{
    constexpr int32_t kSide = Tile::kTileSide;
    // samples[0] belongs to column x0, wherever in a tile that column falls.
    return WalkQuadRows(source, list, destination.Width(), destination.Height(), option.smooth != 0,
        [&](int32_t y, int32_t x0, const typename Tile::Pixel* samples, int32_t n) {
            // Cuts the span at tile borders. If tiles were 100 wide, columns 250 to 419 would be
            // written as 250..299, 300..399 and 400..419. Columns and rows must not be negative
            // here, because / and % round towards zero and would name the wrong tile or cell.
            for (int32_t x = x0, end = x0 + n; x < end;) {
                const int32_t column = x / kSide;
                const int32_t stop = std::min(end, (column + 1) * kSide);
                const typename Tile::Pixel* segment = samples + (x - x0);
                // The order of the tests matters: wanted comes first, so a segment that changes
                // nothing creates no tile. If no tile or row is obtained, the segment is dropped
                // and the walk goes on. Note that GetOrCreateTile takes the tile's row, while
                // FindTileRow takes the image row y.
                if (wanted(segment, stop - x) && destination.GetOrCreateTile(column, y / kSide)) {
                    if (typename Tile::RowCell* row = destination.FindTileRow(column, y))
                        write(row, x % kSide, segment, stop - x);
                }
                // Stands outside the test so that skipped segments advance too; otherwise the loop
                // would not end.
                x = stop;
            }
        });
}

// Compares the whole pixel value, so a 32-bit sample with zero alpha but some colour bits still
// counts as non-zero.
template <class Pixel> bool AnyNonZero(const Pixel* samples, int32_t n)
{
    return std::any_of(samples, samples + n, [](Pixel p) { return p != 0; });
}

} // namespace

bool MapQuadFrom(
    CImageTile32& destination, const CImageTile32& source, const TQuadVertexList& list, const TTransformOption& option)
{
    const uint8_t opacity = option.opacity;
    return MapQuadInto(destination, source, list, option, AnyNonZero<uint32_t>,
        [opacity](uint32_t* row, int32_t x, const uint32_t* samples, int32_t n) {
            // One non-zero sample is enough for the segment to be wanted, so zeros among its
            // neighbours must be passed over again here. The opacity plays no part in that test:
            // at opacity 0 the tiles are still created.
            for (int32_t i = 0; i < n; ++i)
                if (samples[i] != 0)
                    PaintPixelOn(row + x + i, samples[i], opacity);
        });
}

// Of the option only smooth has an effect here; colour and opacity are not read.
bool MapQuadFrom(
    CImageTile8& destination, const CImageTile8& source, const TQuadVertexList& list, const TTransformOption& option)
{
    // Ink at coverage s: a zero sample keeps the pixel, 255 sets it.
    return MapQuadInto(
        destination, source, list, option, [](const uint8_t*, int32_t) { return true; },
        [](uint8_t* row, int32_t x, const uint8_t* samples, int32_t n) {
            uint8_t* d = row + x;
            for (int32_t i = 0; i < n; ++i) {
                const uint32_t s = samples[i];
                // The two weights add up to 255, so the result stays within a byte: s = 128 over
                // 100 gives 45340 / 255, truncated to 177.
                d[i] = static_cast<uint8_t>((255 * s + (255 - s) * d[i]) / 255);
            }
        });
}

bool MapQuadFrom(
    CImageTile1& destination, const CImageTile1& source, const TQuadVertexList& list, const TTransformOption& option)
{
    return MapQuadInto(destination, source, list, option, AnyNonZero<uint8_t>,
        [](uint8_t* row, int32_t x, const uint8_t* samples, int32_t n) {
            // Pixels are packed from the lowest bit up: column 10 of the tile is bit 2 of byte 1.
            // The OR keeps bits that are already set.
            for (int32_t i = 0; i < n; ++i)
                if (samples[i])
                    row[(x + i) >> 3] |= static_cast<uint8_t>(1u << ((x + i) & 7));
        });
}

namespace {

// Source and destination share one Tile type, which selects the matching MapQuadFrom overload and
// so the blending rule for that depth.
template <class Tile>
bool TransformRect(Tile& destination, int32_t centreX, int32_t centreY, double angle, double scaleX, double scaleY,
    const Tile& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh, const TTransformOption& option)
{
    TQuadVertexList quad;
    BuildTransformQuad(quad, centreX, centreY, angle, scaleX, scaleY, sx, sy, sw, sh);
    return MapQuadFrom(destination, source, quad, option);
}

} // namespace

bool TransformQuadRectFrom(CImageTile32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile32& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
    const TTransformOption& option)
{
    return TransformRect(destination, centreX, centreY, angle, scaleX, scaleY, source, sx, sy, sw, sh, option);
}

bool TransformQuadRectFrom(CImageTile8& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile8& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
    const TTransformOption& option)
{
    return TransformRect(destination, centreX, centreY, angle, scaleX, scaleY, source, sx, sy, sw, sh, option);
}

bool TransformQuadRectFrom(CImageTile1& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile1& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
    const TTransformOption& option)
{
    return TransformRect(destination, centreX, centreY, angle, scaleX, scaleY, source, sx, sy, sw, sh, option);
}

bool TransformQuadFrom(CImageTile32& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile32& source, const TTransformOption& option)
{
    // The whole source is the block from (0, 0). At scale 1 and angle 0, a source 5 wide centred
    // on column 10 spans x = 7.5 to 12.5, so odd sizes put the corners on half pixels.
    return TransformRect(
        destination, centreX, centreY, angle, scaleX, scaleY, source, 0, 0, source.Width(), source.Height(), option);
}

bool TransformQuadFrom(CImageTile8& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile8& source, const TTransformOption& option)
{
    return TransformRect(
        destination, centreX, centreY, angle, scaleX, scaleY, source, 0, 0, source.Width(), source.Height(), option);
}

bool TransformQuadFrom(CImageTile1& destination, int32_t centreX, int32_t centreY, double angle, double scaleX,
    double scaleY, const CImageTile1& source, const TTransformOption& option)
{
    return TransformRect(
        destination, centreX, centreY, angle, scaleX, scaleY, source, 0, 0, source.Width(), source.Height(), option);
}

} // namespace kiln
