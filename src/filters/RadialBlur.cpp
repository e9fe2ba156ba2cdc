/*
 * Averages each pixel with samples taken along its line through the centre, near and far side
 * alike. The public calls choose a tile type and a 64-bit accumulator for one shared template,
 * which the tile walk runs block by block. Samples are read from source while results go to
 * destination, so the two must hold separate pixels; the in-place calls copy the image first.
 */
#include "filters/RadialBlur.h"

#include <cmath>

#include "filters/BlurTileWalk.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

using blur::kSide;

template <class Tiles, class Sum>
int Radial(TFilterScope& scope, const Tiles& source, Tiles& destination, double strength, int32_t cx, int32_t cy)
{
    const int32_t width = source.Width(), height = source.Height();
    const double diagonal = std::sqrt(static_cast<double>(width) * width + static_cast<double>(height) * height);
    // Negated so that an empty image leaves here, before the diagonal is used as a divisor.
    if (!(diagonal > 0.0))
        return 1;
    const int64_t maxSteps = blur::MaxUsefulSteps(width, height);
    // NaN and negative strengths count as 0, which leaves each pixel only its own sample.
    const double reach = 2.0 * (std::isnan(strength) ? 0.0 : std::max(strength, 0.0));
    const int32_t byStrength = strength >= 256.0 ? 3 : strength >= 128.0 ? 2 : 1;
    // The strength sets a minimum ring of tiles, and a longer reach widens it.
    const int32_t around = std::max(byStrength, blur::TilesForReach(ClampedTrunc<int64_t>(reach, 0, maxSteps)));
    blur::WalkTiles(scope, source, destination, around,
        [&](int32_t, int32_t x0, int32_t y0, int32_t w, int32_t h, typename Tiles::Pixel* block) {
            // The last tile looked up, since consecutive samples mostly
            // share one.
            int32_t lastColumn = -1, lastRow = -1;
            // No sample inside the image has column -1, so the first one looks its tile up.
            const auto* tile = source.FindTile(lastColumn, lastRow);
            for (int32_t y = y0; y < y0 + h; ++y) {
                for (int32_t x = x0; x < x0 + w; ++x) {
                    double vx = static_cast<double>(x) - cx, vy = static_cast<double>(y) - cy;
                    const double d = std::sqrt(vx * vx + vy * vy);
                    const double ratio = std::min(d / diagonal, 1.0);
                    // With strength 10 and ratio 0.5, reach is 20 and n is 10: ten half-pixel
                    // steps, 5 pixels each way.
                    const int64_t n = ClampedTrunc<int64_t>(reach * ratio, 0, maxSteps);
                    // The centre pixel has no direction; its n is 0 too, so it samples only
                    // itself.
                    if (d != 0.0) {
                        vx /= d;
                        vy /= d;
                    }
                    // Half a unit step in 16.16 fixed point: vx = 0.6 gives 19660. The shift below
                    // rounds down, so with dx = 32768, k = 1 stays on x while k = -1 reads x - 1.
                    const auto dx = static_cast<int64_t>(vx * 65536.0 / 2.0);
                    const auto dy = static_cast<int64_t>(vy * 65536.0 / 2.0);
                    Sum sum;
                    for (int64_t k = -n; k <= n; ++k) {
                        const int64_t sx = x + ((dx * k) >> 16), sy = y + ((dy * k) >> 16);
                        if (sx < 0 || sy < 0 || sx >= width || sy >= height)
                            continue;
                        const auto column = static_cast<int32_t>(sx / kSide), row = static_cast<int32_t>(sy / kSide);
                        if (column != lastColumn || row != lastRow) {
                            tile = source.FindTile(column, row);
                            lastColumn = column;
                            lastRow = row;
                        }
                        // An absent tile is remembered as null and adds nothing to the sum.
                        if (tile)
                            sum.Add(tile->Data()[(sy % kSide) * kSide + sx % kSide]);
                    }
                    // Rows lie kSide apart even when w is smaller.
                    block[static_cast<size_t>(y - y0) * kSide + (x - x0)] = sum.Result();
                }
            }
        });
    return 1;
}

} // namespace

int RadialBlurFrom32(
    TFilterScope& scope, const CImageTile32& source, CImageTile32& destination, double strength, int32_t cx, int32_t cy)
{
    return Radial<CImageTile32, blur::Sum32<int64_t>>(scope, source, destination, strength, cx, cy);
}

int RadialBlurFrom8(
    TFilterScope& scope, const CImageTile8& source, CImageTile8& destination, double strength, int32_t cx, int32_t cy)
{
    return Radial<CImageTile8, blur::Sum8<int64_t>>(scope, source, destination, strength, cx, cy);
}

int RadialBlur32(TFilterScope& scope, CImageTile32& image, double strength, int32_t cx, int32_t cy)
{
    CImageTile32 copy;
    copy.Assign(image);
    return RadialBlurFrom32(scope, copy, image, strength, cx, cy);
}

int RadialBlur8(TFilterScope& scope, CImageTile8& image, double strength, int32_t cx, int32_t cy)
{
    CImageTile8 copy;
    copy.Assign(image);
    return RadialBlurFrom8(scope, copy, image, strength, cx, cy);
}

} // namespace kiln
