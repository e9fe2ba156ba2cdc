// Content bounds, empty-tile cleanup, fixed-point sampling and the turned
// and zoomed transform of tiled images. The depth-specific members are
// instantiated one by one (see CImageTile_Depth.cpp for why).
#include "image/CImageTile.h"

#include <algorithm>
#include <cmath>

#include "image/CImageTileImpl.h"
#include "image/PixelScan.h"
#include "util/CVector2.h"
#include "util/Progress.h"

namespace kiln {

#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

namespace {

// Whether pixel i of a stored row holds content (alpha for 32-bit).
template <class Cell> bool CellHasContent(const Cell* row, int32_t i, bool bits)
{
    if constexpr (sizeof(Cell) == 4)
        return (row[i] >> 24) != 0;
    else if (bits)
        return ((row[i >> 3] >> (i & 7)) & 1) != 0;
    else
        return row[i] != 0;
}

// Stored 16.16 positions stay far from the 64-bit limits.
constexpr double kMaxFixed = 4.0e18;

} // namespace

KILN_TILE_TEMPLATE
NRECT KILN_TILE::ContentBounds() const
{
    int32_t left = m_width, top = m_height, right = -1, bottom = -1;
    for (int32_t r = 0; r < m_down; ++r) {
        for (int32_t c = 0; c < m_across; ++c) {
            const Image* tile = m_tiles[c + r * m_across].get();
            if (!tile)
                continue;
            const int32_t w = std::min(Size, m_width - Size * c);
            const int32_t h = std::min(Size, m_height - Size * r);
            const int32_t cells = kIsBits ? (w + 7) / 8 : w;
            for (int32_t ty = 0; ty < h; ++ty) {
                const RowCell* row = TileRow(tile, ty);
                if (!tile_detail::AnyBitSet(row, cells))
                    continue;
                int32_t first = 0, last = w - 1;
                while (first < w && !CellHasContent(row, first, kIsBits))
                    ++first;
                if (first == w)
                    continue; // colour without alpha, or bits past the edge
                while (!CellHasContent(row, last, kIsBits))
                    --last;
                left = std::min(left, Size * c + first);
                right = std::max(right, Size * c + last);
                top = std::min(top, Size * r + ty);
                bottom = std::max(bottom, Size * r + ty);
            }
        }
    }
    if (right < 0)
        return NRECT();
    return NRECT(left, top, right - left + 1, bottom - top + 1);
}

KILN_TILE_TEMPLATE
NRECT KILN_TILE::GetOpaqueBounds() const requires(!kIsImage8<Image>)
{
    return ContentBounds();
}

KILN_TILE_TEMPLATE
bool KILN_TILE::FreeEmptyTiles()
{
    bool freed = false;
    for (int32_t i = 0; i < m_gridSize; ++i) {
        const Image* tile = m_tiles[i].get();
        if (!tile)
            continue;
        bool empty;
        if constexpr (kIs32)
            empty = AllAlphaZero(tile->Data(), static_cast<size_t>(Size) * Size);
        else
            empty = tile->IsClear();
        if (empty) {
            m_tiles[i].reset();
            freed = true;
        }
    }
    return freed;
}

KILN_TILE_TEMPLATE
typename KILN_TILE::Pixel KILN_TILE::SampleBilinearFixed(int64_t u, int64_t v) const requires(!kIsBpp1<Bpp>)
{
    const int32_t fx = static_cast<int32_t>((u >> 8) & 0xFF);
    const int32_t fy = static_cast<int32_t>((v >> 8) & 0xFF);
    const int64_t x0 = u >> 16, y0 = v >> 16;
    // The weights always sum to 255.
    const uint32_t w00 = static_cast<uint32_t>(((256 - fx) * (255 - fy)) >> 8);
    const uint32_t w10 = static_cast<uint32_t>(((fx + 1) * (255 - fy)) >> 8);
    const uint32_t w01 = static_cast<uint32_t>(((256 - fx) * fy) >> 8);
    const uint32_t w11 = 255 - w00 - w10 - w01;
    Pixel p[4] = {};
    // Most samples have all four neighbours in one tile.
    if (x0 >= 0 && y0 >= 0 && x0 + 1 < m_width && y0 + 1 < m_height && (x0 % Size) != Size - 1
        && (y0 % Size) != Size - 1) {
        const int32_t x = static_cast<int32_t>(x0), y = static_cast<int32_t>(y0);
        const Image* tile = m_tiles[x / Size + (y / Size) * m_across].get();
        if (!tile)
            return 0;
        const RowCell* row = TileRow(tile, y % Size) + x % Size;
        p[0] = row[0];
        p[1] = row[1];
        p[2] = row[kPieceCells];
        p[3] = row[kPieceCells + 1];
    } else {
        const auto read = [this](int64_t x, int64_t y) -> Pixel {
            if (x < 0 || y < 0 || x >= m_width || y >= m_height)
                return 0;
            return GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y));
        };
        p[0] = read(x0, y0);
        p[1] = read(x0 + 1, y0);
        p[2] = read(x0, y0 + 1);
        p[3] = read(x0 + 1, y0 + 1);
    }
    const uint32_t w[4] = { w00, w10, w01, w11 };
    if constexpr (kIs32) {
        uint32_t A = 0, R = 0, G = 0, B = 0;
        for (int k = 0; k < 4; ++k) {
            const uint32_t a = (p[k] >> 24) * w[k];
            A += a;
            R += ((p[k] >> 16) & 0xFF) * a;
            G += ((p[k] >> 8) & 0xFF) * a;
            B += (p[k] & 0xFF) * a;
        }
        if (A == 0)
            return 0;
        return ((A / 255) << 24) | ((R / A) << 16) | ((G / A) << 8) | (B / A);
    } else {
        uint32_t sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += p[k] * w[k];
        return static_cast<Pixel>(sum / 255);
    }
}

KILN_TILE_TEMPLATE
typename KILN_TILE::Pixel KILN_TILE::SampleNearestFixed(int64_t u, int64_t v) const requires kIsBpp1<Bpp>
{
    const int64_t x = u >> 16, y = v >> 16;
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return 0;
    return GetPixel(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

KILN_TILE_TEMPLATE
bool KILN_TILE::TransformFrom(const CImageTile& source, double angle, double scale, bool interpolate,
    const CVector2<double>* scaleVector, int32_t x, int32_t y, int32_t w, int32_t h, double cx, double cy,
    ProgressCallback progress)
{
    if (scale == 0 || !std::isfinite(scale) || !std::isfinite(angle))
        return false;
    // A rectangle of negative size counts from its other corner.
    int64_t left = x, top = y, width = w, height = h;
    if (width < 0) {
        left += width;
        width = -width;
    }
    if (height < 0) {
        top += height;
        height = -height;
    }
    const int64_t right = std::min<int64_t>(left + width, m_width), bottom = std::min<int64_t>(top + height, m_height);
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    if (right <= left || bottom <= top)
        return false;
    const NRECT rect(static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
        static_cast<int32_t>(bottom - top));
    const double s = 1.0 / scale;
    const double vx = scaleVector ? scaleVector->x : 1.0;
    const double vy = scaleVector ? scaleVector->y : 1.0;
    const double c = std::cos(angle), sn = std::sin(angle);
    const double stepX = s * vx * c * 65536.0, stepY = s * vx * sn * 65536.0;
    if (!(std::fabs(stepX) < kMaxFixed && std::fabs(stepY) < kMaxFixed))
        return false;
    const int64_t du = static_cast<int64_t>(stepX), dv = static_cast<int64_t>(stepY);
    const int32_t halfW = m_width / 2, halfH = m_height / 2;
    const bool smooth = interpolate && !kIsBits;
    for (int32_t i = rect.y; i < rect.y + rect.height; ++i) {
        const double px = static_cast<double>(rect.x - halfW) * vx * s;
        const double py = static_cast<double>(i - halfH) * vy * s;
        const double startU = (px * c - py * sn + cx + 0.5) * 65536.0;
        const double startV = (px * sn + py * c + cy + 0.5) * 65536.0;
        if (!(std::fabs(startU) < kMaxFixed && std::fabs(startV) < kMaxFixed))
            return false;
        int64_t u = static_cast<int64_t>(startU), v = static_cast<int64_t>(startV);
        for (int32_t j = rect.x; j < rect.x + rect.width; ++j, u += du, v += dv) {
            if constexpr (kIsBits) {
                if (source.SampleNearestFixed(u, v))
                    SetPixel(j, i, 1);
            } else {
                Pixel sample;
                if (smooth) {
                    sample = source.SampleBilinearFixed(u, v);
                } else {
                    const int64_t sx = u >> 16, sy = v >> 16;
                    sample = sx < 0 || sy < 0 || sx >= source.m_width || sy >= source.m_height
                        ? 0
                        : source.GetPixel(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
                }
                if (sample != 0)
                    BlendPixel(j, i, sample, 255);
            }
        }
        ReportProgress(progress, i - rect.y, rect.height);
    }
    return true;
}

KILN_TILE_TEMPLATE
bool KILN_TILE::TransformFromAll(const CImageTile& source, double angle, double scale, bool interpolate,
    const CVector2<double>* scaleVector, double cx, double cy, ProgressCallback progress)
{
    return TransformFrom(source, angle, scale, interpolate, scaleVector, 0, 0, m_width, m_height, cx, cy, progress);
}

#undef KILN_TILE
#undef KILN_TILE_TEMPLATE

template NRECT CImageTile32::ContentBounds() const;
template NRECT CImageTile8::ContentBounds() const;
template NRECT CImageTile1::ContentBounds() const;
template NRECT CImageTile32::GetOpaqueBounds() const;
template NRECT CImageTile1::GetOpaqueBounds() const;
template bool CImageTile32::FreeEmptyTiles();
template bool CImageTile8::FreeEmptyTiles();
template bool CImageTile1::FreeEmptyTiles();
template CImageTile32::Pixel CImageTile32::SampleBilinearFixed(int64_t, int64_t) const;
template CImageTile8::Pixel CImageTile8::SampleBilinearFixed(int64_t, int64_t) const;
template CImageTile1::Pixel CImageTile1::SampleNearestFixed(int64_t, int64_t) const;
template bool CImageTile32::TransformFrom(const CImageTile32&, double, double, bool, const CVector2<double>*, int32_t,
    int32_t, int32_t, int32_t, double, double, ProgressCallback);
template bool CImageTile8::TransformFrom(const CImageTile8&, double, double, bool, const CVector2<double>*, int32_t,
    int32_t, int32_t, int32_t, double, double, ProgressCallback);
template bool CImageTile1::TransformFrom(const CImageTile1&, double, double, bool, const CVector2<double>*, int32_t,
    int32_t, int32_t, int32_t, double, double, ProgressCallback);
template bool CImageTile32::TransformFromAll(
    const CImageTile32&, double, double, bool, const CVector2<double>*, double, double, ProgressCallback);
template bool CImageTile8::TransformFromAll(
    const CImageTile8&, double, double, bool, const CVector2<double>*, double, double, ProgressCallback);
template bool CImageTile1::TransformFromAll(
    const CImageTile1&, double, double, bool, const CVector2<double>*, double, double, ProgressCallback);

} // namespace kiln
