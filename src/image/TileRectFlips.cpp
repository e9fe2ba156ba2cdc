#include "image/TileRectFlips.h"

#include <algorithm>
#include <type_traits>
#include <vector>

#include "image/CImageTile.h"
#include "util/Progress.h"

namespace kiln {

namespace {

// The rectangle's columns that lie in the image: [a, b).
template <class Tile> void ClipColumns(const Tile& image, const NRECT& r, int64_t& a, int64_t& b)
{
    a = std::max<int64_t>(r.x, 0);
    b = std::min<int64_t>(int64_t { r.x } + r.width, image.Width());
}

// 1-bit rows pack eight pixels to a byte, so a span's edge bytes hold
// pixels outside the rectangle: those images flip pixel by pixel.
template <class Tile> constexpr bool kPacked = std::is_same_v<Tile, CImageTile1>;

template <class Tile> bool Mirror(Tile& image, const NRECT& r, ProgressCallback progress)
{
    using Cell = typename Tile::RowCell;
    if (r.width <= 0 || r.height <= 0)
        return false;
    int64_t a = 0, b = 0;
    ClipColumns(image, r, a, b);
    // Old x lands on 2 rx + rw - 1 - x: both ends stay inside the rectangle.
    const int64_t sum = 2 * int64_t { r.x } + r.width - 1;
    std::vector<Cell> row(static_cast<size_t>(image.TilesAcross()) * Tile::kTileSide);
    std::vector<Cell> old(static_cast<size_t>(std::max<int64_t>(b - a, 0)));
    for (int32_t j = 0; j < r.height; ++j) {
        const int32_t y = r.y + j;
        if (b > a && y >= 0 && y < image.Height()) {
            if constexpr (kPacked<Tile>) {
                for (int64_t x = a; x < b; ++x)
                    old[size_t(x - a)] = image.GetPixel(int32_t(x), y);
                for (int64_t x = a; x < b; ++x) {
                    const int64_t from = sum - x;
                    image.SetPixel(int32_t(x), y, from >= a && from < b ? old[size_t(from - a)] : 0);
                }
            } else if (image.ReadSpan(row.data(), int32_t(a), y, int32_t(b - a))) {
                // Absent tiles read as zeros and stay absent: only rows
                // with a tile can change.
                std::copy(row.begin() + a, row.begin() + b, old.begin());
                // Columns lo .. hi - 1 take a pixel of the image, the rest
                // of the span one from outside it.
                const int64_t lo = std::min(b, std::max(a, sum - b + 1));
                const int64_t hi = std::max(lo, std::min(b, sum - a + 1));
                std::fill(row.begin() + a, row.begin() + lo, Cell {});
                std::fill(row.begin() + hi, row.begin() + b, Cell {});
                std::reverse_copy(old.begin() + (sum - hi + 1 - a), old.begin() + (sum - lo + 1 - a), row.begin() + lo);
                image.WriteSpan(row.data(), int32_t(a), y, int32_t(b - a));
            }
        }
        if (!ReportProgress(progress, j + 1, r.height))
            return false;
    }
    return true;
}

template <class Tile> bool UpsideDown(Tile& image, const NRECT& r, ProgressCallback progress)
{
    using Cell = typename Tile::RowCell;
    if (r.width <= 0 || r.height <= 0)
        return false;
    int64_t a = 0, b = 0;
    ClipColumns(image, r, a, b);
    const auto inside = [&](int32_t y) { return y >= 0 && y < image.Height(); };
    std::vector<Cell> top(static_cast<size_t>(image.TilesAcross()) * Tile::kTileSide);
    std::vector<Cell> bottom(top.size());
    std::vector<typename Tile::Pixel> keep(static_cast<size_t>(std::max<int64_t>(b - a, 0)));
    // Rows swap in pairs from the outside in; the middle row of an odd
    // height stays.
    for (int32_t j = 0; j < r.height / 2; ++j) {
        const int32_t y0 = r.y + j, y1 = r.y + r.height - 1 - j;
        if (b > a && (inside(y0) || inside(y1))) {
            if constexpr (kPacked<Tile>) {
                for (int64_t x = a; x < b; ++x)
                    keep[size_t(x - a)] = image.GetPixel(int32_t(x), y0);
                for (int64_t x = a; x < b; ++x) {
                    image.SetPixel(int32_t(x), y0, image.GetPixel(int32_t(x), y1));
                    image.SetPixel(int32_t(x), y1, keep[size_t(x - a)]);
                }
            } else {
                const auto read = [&](std::vector<Cell>& cells, int32_t y) {
                    if (!image.ReadSpan(cells.data(), int32_t(a), y, int32_t(b - a)))
                        std::fill(cells.begin() + a, cells.begin() + b, Cell {});
                };
                read(top, y0);
                read(bottom, y1);
                image.WriteSpan(bottom.data(), int32_t(a), y0, int32_t(b - a));
                image.WriteSpan(top.data(), int32_t(a), y1, int32_t(b - a));
            }
        }
        if (!ReportProgress(progress, j + 1, r.height / 2))
            return false;
    }
    return true;
}

} // namespace

bool MirrorRect(CImageTile32& image, const NRECT& rect, ProgressCallback progress)
{
    return Mirror(image, rect, progress);
}

bool MirrorRect(CImageTile8& image, const NRECT& rect, ProgressCallback progress)
{
    return Mirror(image, rect, progress);
}

bool MirrorRect(CImageTile1& image, const NRECT& rect, ProgressCallback progress)
{
    return Mirror(image, rect, progress);
}

bool UpsideDownRect(CImageTile32& image, const NRECT& rect, ProgressCallback progress)
{
    return UpsideDown(image, rect, progress);
}

bool UpsideDownRect(CImageTile8& image, const NRECT& rect, ProgressCallback progress)
{
    return UpsideDown(image, rect, progress);
}

bool UpsideDownRect(CImageTile1& image, const NRECT& rect, ProgressCallback progress)
{
    return UpsideDown(image, rect, progress);
}

} // namespace kiln
