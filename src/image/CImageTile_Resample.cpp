// Resampling between tiled images of one depth: scaling a layer. The
// members are instantiated here rather than with the rest of the template
// so the resampler stays out of every other tiled-image build.
#include "image/CImageTile.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/ResampleKernel.h"

namespace kiln {

#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

KILN_TILE_TEMPLATE
bool KILN_TILE::ScaleRectFrom(
    const CImageTile& source, int32_t x, int32_t y, int32_t w, int32_t h, int kind, ProgressCallback progress)
{
    // A scaled mask stays a mask: bits are never averaged.
    if constexpr (kIsBits)
        kind = resample::kNearest;
    resample::Plan plan;
    if (!resample::MakePlan(source.Width(), source.Height(), m_width, m_height, x, y, w, h, kind, plan))
        return false;
    // The source may be this image only through a caller's mistake; reading
    // pixels already written would smear them, so work from a copy then.
    CImageTile copy;
    const CImageTile* from = &source;
    if (from == this) {
        copy.Assign(source);
        from = &copy;
    }
    const auto read
        = [from](int64_t u, int64_t v) { return from->GetPixel(static_cast<int32_t>(u), static_cast<int32_t>(v)); };
    const auto write
        = [this](int64_t j, int64_t i, Pixel p) { SetPixel(static_cast<int32_t>(j), static_cast<int32_t>(i), p); };
    if constexpr (kIs32)
        resample::Run<resample::Sums32>(plan, read, write, progress);
    else
        resample::Run<resample::Sums8>(plan, read, write, progress);
    return true;
}

KILN_TILE_TEMPLATE
bool KILN_TILE::StretchFromRect(
    const CImageTile& source, int32_t a, int32_t b, int32_t c, int32_t d, int kind, ProgressCallback progress)
{
    NRECT r;
    if (!resample::StretchTarget(source.m_width, source.m_height, m_width, m_height, a, b, c, d, r))
        return false;
    return ScaleRectFrom(source, r.x, r.y, r.width, r.height, kind, progress);
}

#define KILN_TILE_RESAMPLE(Image, Bpp, StoreBpp)                                                                       \
    template bool CImageTile<Image, 128, Bpp, StoreBpp>::ScaleRectFrom(                                                \
        const CImageTile&, int32_t, int32_t, int32_t, int32_t, int, ProgressCallback);                                 \
    template bool CImageTile<Image, 128, Bpp, StoreBpp>::StretchFromRect(                                              \
        const CImageTile&, int32_t, int32_t, int32_t, int32_t, int, ProgressCallback);

KILN_TILE_RESAMPLE(CImage32, TBpp32, TBpp32)
KILN_TILE_RESAMPLE(CImage8, TBpp8, TBpp8)
KILN_TILE_RESAMPLE(CImage1, TBpp1, TBpp8)

#undef KILN_TILE_RESAMPLE
#undef KILN_TILE
#undef KILN_TILE_TEMPLATE

} // namespace kiln
