// The resampling members of CImage8: an 8-bit or 1-bit tiled source drawn
// into this image at another size; thumbnails of 8-bit and 1-bit layers and
// of selection masks.
#include "image/CImage8.h"

#include "image/CImage1.h"
#include "image/CImageTile.h"
#include "image/ResampleKernel.h"

namespace kiln {

namespace {

// Shared body of the two tiled sources; Sums picks values or coverage.
template <class Sums, class Tile>
bool ScaleFromTiles(
    CImage8& dest, const Tile& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress)
{
    // Tested first because write stores without checks: an image whose allocation was refused has
    // no buffer to store into.
    if (!dest.Data())
        return false;
    resample::Plan plan;
    // The plan gets the full sizes of both images, while x, y, w, h are in dest's pixels. Failure
    // returns before any pixel is written.
    if (!resample::MakePlan(source.Width(), source.Height(), dest.width, dest.height, x, y, w, h, kind, plan))
        return false;
    const auto write = [&dest](int64_t j, int64_t i, uint8_t v) {
        dest.SetPixelUnchecked(static_cast<int32_t>(j), static_cast<int32_t>(i), v);
    };
    // Tile::kIsBits settles the branch at compile time, so TileReader is never instantiated for
    // the 1-bit tiles.
    if constexpr (Tile::kIsBits) {
        // Eight pixels a byte: read one by one.
        const auto read = [&source](int64_t u, int64_t v) {
            // GetPixel gives 0 or 1, and 0 over an absent tile, so Sums must take bits here, not
            // values up to 255.
            return static_cast<uint8_t>(source.GetPixel(static_cast<int32_t>(u), static_cast<int32_t>(v)));
        };
        resample::Run<Sums>(plan, read, write, progress, resample::AbsentTiles<Tile> { source });
    } else {
        const resample::TileReader<Tile> read(source);
        resample::Run<Sums>(plan, read, write, progress, resample::AbsentTiles<Tile> { source });
    }
    return true;
}

// Turns a rectangle in source coordinates into r, in dest's pixels, then draws through the public
// member for the tile's depth, which picks the Sums.
template <class Tile>
bool StretchFromTiles(
    CImage8& dest, const Tile& source, int32_t a, int32_t b, int32_t c, int32_t d, int kind, ProgressCallback progress)
{
    NRECT r;
    if (!resample::StretchTarget(source.Width(), source.Height(), dest.width, dest.height, a, b, c, d, r))
        return false;
    // A plain if would not compile: each member accepts just one of the two tile types.
    if constexpr (Tile::kIsBits)
        return dest.ScaleRectFromBitTiles(source, r.x, r.y, r.width, r.height, kind, progress);
    else
        return dest.ScaleRectFromTiles(source, r.x, r.y, r.width, r.height, kind, progress);
}

} // namespace

bool CImage8::ScaleRectFromTiles(
    const CImageTile8& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress)
{
    return ScaleFromTiles<resample::Sums8>(*this, source, x, y, w, h, kind, progress);
}

bool CImage8::ScaleRectFromBitTiles(
    const CImageTile1& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress)
{
    // SumsBits matches the 0 or 1 that the bit reader returns.
    return ScaleFromTiles<resample::SumsBits>(*this, source, x, y, w, h, kind, progress);
}

bool CImage8::StretchFromTilesRect(
    const CImageTile8& source, int32_t a, int32_t b, int32_t c, int32_t d, int kind, ProgressCallback progress)
{
    return StretchFromTiles(*this, source, a, b, c, d, kind, progress);
}

bool CImage8::StretchFromBitTilesRect(
    const CImageTile1& source, int32_t a, int32_t b, int32_t c, int32_t d, int kind, ProgressCallback progress)
{
    // Tile is deduced as CImageTile1, which leads to ScaleRectFromBitTiles.
    return StretchFromTiles(*this, source, a, b, c, d, kind, progress);
}

} // namespace kiln
