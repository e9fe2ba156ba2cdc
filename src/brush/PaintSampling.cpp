/*
 * Reduces a square of canvas to one average. MakeSampleGrid lays out the points, then either mean
 * function reads the pixel under each and totals in 64-bit integers, so the final divisions
 * truncate. Nothing is kept between calls.
 */
#include "brush/PaintSampling.h"

#include "image/CImageTile.h"
#include "util/SafeTrunc.h"

namespace kiln {

namespace {

constexpr int kGridSteps = 16;

// The pixel under a point; a NaN point reads nothing (0), and a far point
// lands outside the image, which the tiled read answers with 0.
template <class Tile> typename Tile::Pixel PixelAt(const Tile& image, const CVector2<double>& p)
{
    int32_t x = 0, y = 0;
    if (!TruncPixel(p.x, x) || !TruncPixel(p.y, y))
        return 0;
    return image.GetPixel(x, y);
}

} // namespace

// Earlier points stay in the vector, so leftovers from a previous grid would weigh in the next
// mean. A side of 32 puts points 2 apart, from cx - 16 to cx + 16.
void MakeSampleGrid(std::vector<CVector2<double>>& points, double cx, double cy, double side)
{
    points.reserve(points.size() + (kGridSteps + 1) * (kGridSteps + 1));
    for (int i = 0; i <= kGridSteps; ++i)
        for (int j = 0; j <= kGridSteps; ++j)
            points.emplace_back(cx - side / 2 + j * side / kGridSteps, cy - side / 2 + i * side / kGridSteps);
}

uint32_t SampleMeanColor32(const CImageTile32& image, const std::vector<CVector2<double>>& points)
{
    uint64_t n = 0, sumA = 0, sumR = 0, sumG = 0, sumB = 0;
    for (const CVector2<double>& p : points) {
        const uint32_t c = PixelAt(image, p);
        const uint64_t a = c >> 24;
        ++n;
        sumA += a;
        sumR += ((c >> 16) & 0xff) * a;
        sumG += ((c >> 8) & 0xff) * a;
        sumB += (c & 0xff) * a;
    }
    // Catches an empty point list too, so neither n nor sumA is zero in the divisions below.
    if (sumA == 0)
        return 0;
    // One opaque red and one clear sample give alpha 255 / 2 = 127 but red 255 * 255 / 255 = 255.
    return static_cast<uint32_t>((sumA / n) << 24 | (sumR / sumA) << 16 | (sumG / sumA) << 8 | sumB / sumA);
}

uint8_t SampleMeanValue8(const CImageTile8& image, const std::vector<CVector2<double>>& points)
{
    if (points.empty())
        return 0;
    uint64_t sum = 0;
    for (const CVector2<double>& p : points)
        sum += PixelAt(image, p);
    return static_cast<uint8_t>(sum / points.size());
}

} // namespace kiln
