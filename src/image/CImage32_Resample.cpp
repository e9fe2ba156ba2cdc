// The resampling members of CImage32: a plain or tiled 32-bit source drawn
// into this image at another size (area average, six samples or nearest).
#include "image/CImage32.h"

#include "image/CImageTile.h"
#include "image/ResampleKernel.h"

namespace kiln {

// The scale is planned from the full sizes of both images; the rectangle only selects which
// destination pixels are produced.
bool CImage32::StretchFromRect(
    const CImage32& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress)
{
    if (!m_pixels || !source.m_pixels)
        return false;
    resample::Plan plan;
    if (!resample::MakePlan(source.width, source.height, width, height, x, y, w, h, kind, plan))
        return false;
    // Positions past the right or bottom edge read as 0: with a source 4 wide, u = 3 is fetched
    // and u = 4 gives 0. Only the upper bounds are tested, so u and v must not be negative.
    const auto read = [&source](int64_t u, int64_t v) {
        return (u < source.width && v < source.height) ? *source.At(static_cast<int32_t>(u), static_cast<int32_t>(v))
                                                       : uint32_t { 0 };
    };
    // j is the column and i the row, in the order At takes them.
    const auto write
        = [this](int64_t j, int64_t i, uint32_t p) { *At(static_cast<int32_t>(j), static_cast<int32_t>(i)) = p; };
    resample::Run<resample::Sums32>(plan, read, write, progress);
    // True means that a plan was made and handed to Run; nothing Run does changes the result.
    return true;
}

bool CImage32::StretchFrom(const CImage32& source, int kind, ProgressCallback progress)
{
    return StretchFromRect(source, 0, 0, width, height, kind, progress);
}

bool CImage32::ScaleRectFromTiles(
    const CImageTile32& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress)
{
    if (!m_pixels)
        return false;
    resample::Plan plan;
    if (!resample::MakePlan(source.Width(), source.Height(), width, height, x, y, w, h, kind, plan))
        return false;
    const resample::TileReader<CImageTile32> read(source);
    const auto write
        = [this](int64_t j, int64_t i, uint32_t p) { *At(static_cast<int32_t>(j), static_cast<int32_t>(i)) = p; };
    resample::Run<resample::Sums32>(plan, read, write, progress, resample::AbsentTiles<CImageTile32> { source });
    return true;
}

bool CImage32::StretchFromTilesRect(
    const CImageTile32& source, int32_t a, int32_t b, int32_t c, int32_t d, int kind, ProgressCallback progress)
{
    NRECT r;
    if (!resample::StretchTarget(source.Width(), source.Height(), width, height, a, b, c, d, r))
        return false;
    // r is in destination pixels. The scale is still planned from both whole sizes, not from a, b,
    // c and d.
    return ScaleRectFromTiles(source, r.x, r.y, r.width, r.height, kind, progress);
}

} // namespace kiln
