/*
 * Chooses the road a Gaussian blur takes and runs it. Without a mask, a kernel of short reach goes
 * from source to destination through WindowPass; other blurs run HorizontalPass into an
 * intermediate image, then VerticalPass from there into the destination. The entry points differ
 * in pixel type and in who supplies the intermediate, and return 0 once a pass reports that it did
 * not finish.
 */
#include "filters/GaussianBlur.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "filters/FilterKernel.h"
#include "filters/GaussianBlurImpl.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "util/TaskPool.h"

namespace kiln {

namespace gauss {

namespace {

template <class Tiles>
int BlurPasses(TFilterScope& scope, const Tiles& source, Tiles& intermediate, Tiles& destination, double radius)
{
    // The kernel's weights need a positive radius; anything else (zero,
    // negative, NaN) would give no taps at all, so nothing is changed.
    if (!(radius > 0.0))
        return 1;
    // One kernel serves both passes, so its reach is capped by the longer side; MakeLine cuts it
    // further for each line.
    const TKernel kernel = MakeKernel(radius, std::max(source.Width(), source.Height()));
    const TFilterSpan span = ClipFilterArea(scope.area, source.Width(), source.Height());
    // A window's alpha-weighted colour sum reaches 255 x 255 x the weight;
    // past 32 bits (radii above about 200) the sums are 64-bit.
    const bool wide = Tiles::kIs32 && kernel.total * 255 * 255 > INT32_MAX;
    // 8-bit sums (255 x the weight) never need them.
    using Wide = std::conditional_t<Tiles::kIs32, int64_t, int32_t>;
    if (!span.Empty()) {
        const bool across = wide ? HorizontalPass<Tiles, Wide>(scope, span, kernel, source, intermediate)
                                 : HorizontalPass<Tiles, int32_t>(scope, span, kernel, source, intermediate);
        if (!across)
            return 0;
    }
    // The second pass blends into what the destination holds, so it must start from the first
    // pass's result. The copy waits until here because source and destination may be one image,
    // which the first pass still reads.
    if (scope.mask) {
        if (scope.pool)
            destination.Assign(intermediate, *scope.pool);
        else
            destination.Assign(intermediate);
    }
    // Tested only after the copy, so a masked blur with an empty area still leaves the destination
    // equal to the source.
    if (span.Empty())
        return 1;
    const bool down = wide ? VerticalPass<Tiles, Wide>(scope, span, kernel, intermediate, destination)
                           : VerticalPass<Tiles, int32_t>(scope, span, kernel, intermediate, destination);
    return down ? 1 : 0;
}

template <class Tile> int Blur(TFilterScope& scope, const Tile& source, Tile& destination, double radius)
{
    if (!scope.mask && radius > 0.0) {
        // The reach, not the radius, decides: on a large image radius 11 has its last non-zero
        // weight at 31 and takes the window, while radius 12 reaches 34 and goes through the two
        // passes.
        const TKernel kernel = MakeKernel(radius, std::max(source.Width(), source.Height()));
        // Within this reach the 32-bit sums stay far inside 32 bits.
        if (kernel.reach <= kWindowReach) {
            const TFilterSpan span = ClipFilterArea(scope.area, source.Width(), source.Height());
            if (!span.Empty() && !WindowPass(scope, span, kernel, source, destination))
                return 0;
            return 1;
        }
    }
    Tile intermediate;
    intermediate.Resize(source.Width(), source.Height());
    if (scope.mask) {
        if (scope.pool)
            intermediate.Assign(source, *scope.pool);
        else
            intermediate.Assign(source);
    }
    return BlurPasses(scope, source, intermediate, destination, radius);
}

} // namespace

} // namespace gauss

// Goes straight to the two passes, even for a short reach that GaussianBlur32 would send through
// WindowPass.
int GaussianBlurPasses32(TFilterScope& scope, const CImageTile32& source, CImageTile32& intermediate,
    CImageTile32& destination, const TGaussianBlurParams& params)
{
    return gauss::BlurPasses(scope, source, intermediate, destination, params.radius);
}

int GaussianBlurPasses8(TFilterScope& scope, const CImageTile8& source, CImageTile8& intermediate,
    CImageTile8& destination, const TGaussianBlurParams& params)
{
    return gauss::BlurPasses(scope, source, intermediate, destination, params.radius);
}

int GaussianBlur32(
    TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, const TGaussianBlurParams& params)
{
    return gauss::Blur(scope, source, destination, params.radius);
}

int GaussianBlur8(
    TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, const TGaussianBlurParams& params)
{
    return gauss::Blur(scope, source, destination, params.radius);
}

} // namespace kiln
