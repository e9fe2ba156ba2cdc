// Content bounds, empty-tile cleanup, fixed-point sampling and the turned
// and zoomed transform of tiled images. The depth-specific members are
// instantiated one by one (see CImageTile_Depth.cpp for why).
#include "image/CImageTile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "image/CImageTileImpl.h"
#include "util/CVector2.h"
#include "util/Progress.h"

namespace kiln {

// Works on images kept as a grid of square tiles, where a null slot counts as blank. One group of
// members finds the box around the content, moves tiles in from another image, and clears what
// lies outside a rectangle. The other draws a turned and zoomed source: for each target pixel
// TransformFrom steps a 16.16 position through the source, samples it there and creates a target
// tile only once a non-zero pixel needs one. All depths share the code, and compile-time branches
// pick the pixel layout.
#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

namespace {

// Whether pixel i of a stored row holds content (alpha for 32-bit).
template <class Cell> bool CellHasContent(const Cell* row, int32_t i, bool bits)
{
    // For 32-bit cells only the alpha byte counts, so 0x00FF0000 is empty although its colour is
    // set. In the 1-bit layout the lowest bit is the leftmost pixel: pixel 10 is bit 2 of cell 1.
    if constexpr (sizeof(Cell) == 4)
        return (row[i] >> 24) != 0;
    else if (bits)
        return ((row[i >> 3] >> (i & 7)) & 1) != 0;
    else
        return row[i] != 0;
}

// Zeroes cells [from, to) of a stored row (bits for the 1-bit image).
template <class Cell> void ClearCells(Cell* row, int32_t from, int32_t to, bool bits)
{
    // ClearOutside passes empty ranges whenever its rectangle reaches a tile's edge, so an empty
    // range must do nothing.
    if (from >= to)
        return;
    if (!bits) {
        std::fill(row + from, row + to, Cell { 0 });
        return;
    }
    for (int32_t i = from; i < to; ++i)
        row[i >> 3] = static_cast<Cell>(row[i >> 3] & ~(1u << (i & 7)));
}

// Stored 16.16 positions stay far from the 64-bit limits.
constexpr double kMaxFixed = 4.0e18;

} // namespace

// A tile is read only as far as it can still widen the bounds: its first
// and last rows with content, and the rows between only while the bounds
// do not yet span the tile's columns. A full page thus costs a few rows a
// tile.
KILN_TILE_TEMPLATE
NRECT KILN_TILE::ContentBounds() const
{
    // The bounds start inverted, so the first content found replaces them through min and max.
    // right and bottom are inclusive, and right staying -1 means that no content was found.
    int32_t left = m_width, top = m_height, right = -1, bottom = -1;
    for (int32_t r = 0; r < m_down; ++r) {
        for (int32_t c = 0; c < m_across; ++c) {
            const Image* tile = m_tiles[c + r * m_across].get();
            if (!tile)
                continue;
            // Tiles in the last column and row may stick out past the image, so only the part
            // inside it is scanned.
            const int32_t w = std::min(Size, m_width - Size * c);
            const int32_t h = std::min(Size, m_height - Size * r);
            // Rounds up to whole cells: a width of 10 bits needs 2 cells. The second one also
            // carries bits 10 to 15, which lie outside the image.
            const int32_t cells = kIsBits ? (w + 7) / 8 : w;
            // First and last content of row ty; false for a row without.
            const auto span = [&](int32_t ty, int32_t& first, int32_t& last) {
                const RowCell* row = TileRow(tile, ty);
                // A cheap test of the raw cells skips blank rows before the slower pixel by pixel
                // search.
                if (!tile_detail::AnyBitSet(row, cells))
                    return false;
                first = 0;
                while (first < w && !CellHasContent(row, first, kIsBits))
                    ++first;
                if (first == w)
                    return false; // colour without alpha, or bits past the edge
                // This search needs no lower limit, because the one above has already found a
                // pixel with content at or after column 0.
                last = w - 1;
                while (!CellHasContent(row, last, kIsBits))
                    --last;
                return true;
            };
            const auto widen = [&](int32_t first, int32_t last) {
                left = std::min(left, Size * c + first);
                right = std::max(right, Size * c + last);
            };
            int32_t t = 0, first = 0, last = 0;
            // The tile's first row with content. Reaching h means the tile is allocated but blank,
            // and it must not touch the bounds.
            while (t < h && !span(t, first, last))
                ++t;
            if (t == h)
                continue;
            widen(first, last);
            int32_t u = h - 1;
            // Searches upwards from the last row and stops at t, which is known to have content,
            // so u always ends on a row with content.
            while (u > t && !span(u, first, last))
                --u;
            // When u has met t, first and last may be left over from a failed span, and row t has
            // been counted already.
            if (u > t)
                widen(first, last);
            top = std::min(top, Size * r + t);
            bottom = std::max(bottom, Size * r + u);
            // The rows between can change only left and right. Those are bounds of the whole
            // image, so content found in earlier tiles can also end this scan early.
            for (int32_t ty = t + 1; ty < u; ++ty) {
                if (left <= Size * c && right >= Size * c + w - 1)
                    break;
                if (span(ty, first, last))
                    widen(first, last);
            }
        }
    }
    if (right < 0)
        return NRECT();
    return NRECT(left, top, right - left + 1, bottom - top + 1);
}

// Moves the tiles of source into this image, shifted by x and y, without copying pixels. The shift
// is in whole tiles and the division drops any remainder, so only multiples of Size shift exactly.
// This image keeps its size, and source ends up with no tiles.
KILN_TILE_TEMPLATE
void KILN_TILE::TakeShifted(int32_t x, int32_t y, CImageTile& source)
{
    // Shifting an image within itself would lose its tiles to the FreeTiles call below. They are
    // parked in a temporary first, and the size is restored because the swap took that away too.
    if (&source == this) {
        CImageTile moved;
        moved.Swap(source);
        Resize(moved.m_width, moved.m_height);
        TakeShifted(x, y, moved);
        return;
    }
    FreeTiles();
    const int32_t dc = x / Size, dr = y / Size;
    for (int32_t i = 0; i < source.m_down; ++i) {
        for (int32_t j = 0; j < source.m_across; ++j) {
            std::unique_ptr<Image>& from = source.m_tiles[j + i * source.m_across];
            if (from && InGrid(dc + j, dr + i))
                m_tiles[(dc + j) + (dr + i) * m_across] = std::move(from);
            // Frees tiles that land outside the grid. After a move the pointer is already null and
            // this does nothing.
            from.reset();
        }
    }
}

// Left out for the 8-bit image by the requires clause; the other depths use the content bounds as
// they are.
KILN_TILE_TEMPLATE
NRECT KILN_TILE::GetOpaqueBounds() const requires(!kIsImage8<Image>)
{
    return ContentBounds();
}

KILN_TILE_TEMPLATE
bool KILN_TILE::FreeEmptyTiles()
{
    return FreeEmptyTilesInRect(0, 0, m_width, m_height);
}

// Blanks everything outside rect. Tiles wholly outside are freed, tiles wholly inside are left
// alone, and only tiles cut by an edge are cleared row by row.
KILN_TILE_TEMPLATE
void KILN_TILE::ClearOutside(const NRECT& rect)
{
    // 64-bit sums keep x + width from overflowing. A negative size counts as zero, which leaves
    // nothing inside and frees every tile.
    const int64_t left = rect.x, top = rect.y;
    const int64_t right = left + std::max(rect.width, 0), bottom = top + std::max(rect.height, 0);
    for (int32_t r = 0; r < m_down; ++r) {
        for (int32_t c = 0; c < m_across; ++c) {
            std::unique_ptr<Image>& slot = m_tiles[c + r * m_across];
            if (!slot)
                continue;
            const int64_t tx = int64_t { Size } * c, ty = int64_t { Size } * r;
            // The rectangle in this tile's own coordinates, end exclusive. If Size were 256, x 300
            // and width 100 would give a = 44 and b = 144 in tile column 1, so columns 0 to 43 and
            // 144 to 255 are cleared.
            const int64_t a = std::clamp<int64_t>(left - tx, 0, Size), b = std::clamp<int64_t>(right - tx, 0, Size);
            const int64_t t = std::clamp<int64_t>(top - ty, 0, Size), u = std::clamp<int64_t>(bottom - ty, 0, Size);
            if (a >= b || t >= u) {
                slot.reset();
                continue;
            }
            if (a == 0 && b == Size && t == 0 && u == Size)
                continue;
            for (int32_t y = 0; y < Size; ++y) {
                RowCell* row = TileRow(slot.get(), y);
                if (y < t || y >= u) {
                    std::memset(row, 0, kPieceBytes);
                } else {
                    ClearCells(row, 0, static_cast<int32_t>(a), kIsBits);
                    ClearCells(row, static_cast<int32_t>(b), Size, kIsBits);
                }
            }
        }
    }
}

// Mixes the four pixels around a 16.16 position, where a whole number falls exactly on a pixel.
// Pixels outside the image read as 0, so edges fade out.
KILN_TILE_TEMPLATE
typename KILN_TILE::Pixel KILN_TILE::SampleBilinearFixed(int64_t u, int64_t v) const requires(!kIsBpp1<Bpp>)
{
    // The top 8 bits of the fraction are the weight, and the shift by 16 rounds down, also below
    // zero. For 2.75, u is 180224, which gives x0 = 2 and fx = 192; u = -1 gives x0 = -1 and fx =
    // 255.
    const int32_t fx = static_cast<int32_t>((u >> 8) & 0xFF);
    const int32_t fy = static_cast<int32_t>((v >> 8) & 0xFF);
    const int64_t x0 = u >> 16, y0 = v >> 16;
    // The weights always sum to 255.
    const uint32_t w00 = static_cast<uint32_t>(((256 - fx) * (255 - fy)) >> 8);
    // The + 1 here and the 256 above let a whole position give its own pixel the full 255. With fx
    // = 128 and fy = 0 the weights are 127, 128, 0 and 0.
    const uint32_t w10 = static_cast<uint32_t>(((fx + 1) * (255 - fy)) >> 8);
    const uint32_t w01 = static_cast<uint32_t>(((256 - fx) * fy) >> 8);
    // Taking the remainder puts all rounding losses into the last weight. With fx = fy = 128 the
    // others are 63, 63 and 64, leaving 65.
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
        // Rows of a tile lie one after another, so kPieceCells further on is the pixel below. This
        // holds only because the test above keeps out the tile's last row and column.
        p[2] = row[kPieceCells];
        p[3] = row[kPieceCells + 1];
    } else {
        // The slow path for neighbours in different tiles or past the image's edge, with 64-bit
        // coordinates because positions may lie far outside.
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
        // Flat areas and opaque pictures give the same result by quicker
        // roads: four equal pixels mix to themselves, and with all alphas
        // 255 the alpha weights cancel to a division by the constant 255.
        if (p[0] == p[1] && p[0] == p[2] && p[0] == p[3])
            return (p[0] >> 24) != 0 ? p[0] : 0;
        if ((p[0] & p[1] & p[2] & p[3]) >> 24 == 0xFF) {
            uint32_t R = 0, G = 0, B = 0;
            for (int k = 0; k < 4; ++k) {
                R += ((p[k] >> 16) & 0xFF) * w[k];
                G += ((p[k] >> 8) & 0xFF) * w[k];
                B += (p[k] & 0xFF) * w[k];
            }
            return 0xFF000000u | ((R / 255) << 16) | ((G / 255) << 8) | (B / 255);
        }
        uint32_t A = 0, R = 0, G = 0, B = 0;
        for (int k = 0; k < 4; ++k) {
            // Colours are weighted by alpha, so transparent neighbours add no colour. The largest
            // sum, 255 * 255 * 255, still fits in 32 bits.
            const uint32_t a = (p[k] >> 24) * w[k];
            A += a;
            R += ((p[k] >> 16) & 0xFF) * a;
            G += ((p[k] >> 8) & 0xFF) * a;
            B += (p[k] & 0xFF) * a;
        }
        if (A == 0)
            return 0;
        // Dividing colour by A rather than by 255 stops edges from darkening. Opaque red at weight
        // 127 beside empty pixels gives alpha 127 and still red 255.
        return ((A / 255) << 24) | ((R / A) << 16) | ((G / A) << 8) | (B / A);
    } else {
        uint32_t sum = 0;
        for (int k = 0; k < 4; ++k)
            sum += p[k] * w[k];
        return static_cast<Pixel>(sum / 255);
    }
}

// Draws source into the given rectangle over what is there, working backwards from each target
// pixel to its source position. The centre of this image shows source point cx, cy, and angle is
// in radians. The source must be another image, since drawing would otherwise change pixels still
// to be sampled. False means nothing was drawn.
KILN_TILE_TEMPLATE
bool KILN_TILE::TransformFrom(const CImageTile& source, double angle, double scale, bool interpolate,
    const CVector2<double>* scaleVector, int32_t x, int32_t y, int32_t w, int32_t h, double cx, double cy,
    ProgressCallback progress)
{
    if (scale == 0 || !std::isfinite(scale) || !std::isfinite(angle))
        return false;
    // A rectangle of negative size counts from its other corner.
    int64_t left = x, top = y, width = w, height = h;
    // Width -10 at x 30 becomes width 10 at x 20. The 64-bit values keep the negation and the sums
    // from overflowing.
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
    // Positions run from target to source, so the zoom is inverted: scale 2 advances half a source
    // pixel, 32768 in 16.16, per target pixel. For the same reason a larger scaleVector component
    // shrinks the picture along that axis.
    const double s = 1.0 / scale;
    const double vx = scaleVector ? scaleVector->x : 1.0;
    const double vy = scaleVector ? scaleVector->y : 1.0;
    const double c = std::cos(angle), sn = std::sin(angle);
    const double stepX = s * vx * c * 65536.0, stepY = s * vx * sn * 65536.0;
    // Written as a negated less-than so that NaN fails too. Casting a NaN or an out-of-range
    // double to an integer would be undefined.
    if (!(std::fabs(stepX) < kMaxFixed && std::fabs(stepY) < kMaxFixed))
        return false;
    const int64_t du = static_cast<int64_t>(stepX), dv = static_cast<int64_t>(stepY);
    const int32_t halfW = m_width / 2, halfH = m_height / 2;
    const bool smooth = interpolate && !kIsBits;
    // Where row i's first column (rect.x) samples the source.
    const auto rowStart = [&](int32_t i, int64_t& u, int64_t& v) {
        // Offsets are measured from the target's centre, then turned and moved to cx, cy. With
        // halfW 50, scale 2, no turn and cx 50, column 0 starts at -25 + 50 + 0.5 = 25.5.
        const double px = static_cast<double>(rect.x - halfW) * vx * s;
        const double py = static_cast<double>(i - halfH) * vy * s;
        const double startU = (px * c - py * sn + cx + 0.5) * 65536.0;
        const double startV = (px * sn + py * c + cy + 0.5) * 65536.0;
        if (!(std::fabs(startU) < kMaxFixed && std::fabs(startV) < kMaxFixed))
            return false;
        u = static_cast<int64_t>(startU);
        v = static_cast<int64_t>(startV);
        return true;
    };
    // Every row must have a position before anything is drawn.
    for (int32_t i : { rect.y, rect.y + rect.height - 1 }) {
        int64_t u = 0, v = 0;
        if (!rowStart(i, u, v)
            || !(std::fabs(static_cast<double>(u) + static_cast<double>(du) * rect.width) < kMaxFixed)
            || !(std::fabs(static_cast<double>(v) + static_cast<double>(dv) * rect.width) < kMaxFixed))
            return false;
    }
    const auto sample = [&](int64_t u, int64_t v) -> Pixel {
        // SampleBilinearFixed does not exist for the 1-bit image, so the call must be compiled out
        // there, not just skipped.
        if constexpr (!kIsBits) {
            if (smooth)
                return source.SampleBilinearFixed(u, v);
        }
        return source.SampleNearestFixed(u, v);
    };
    // Tile by tile of this image, so that each block reads a compact part of
    // the source while it is in the caches. Within a row the position steps
    // from the row's start, so every pixel samples where a walk along the
    // whole row would.
    const int32_t rectBottom = rect.y + rect.height, rectRight = rect.x + rect.width;
    // The rectangle was clipped to start at 0 or more, so the division gives the tile holding its
    // first row.
    for (int32_t r = rect.y / Size; r * Size < rectBottom; ++r) {
        const int32_t y0 = std::max(rect.y, r * Size), y1 = std::min(rectBottom, (r + 1) * Size);
        for (int32_t col = rect.x / Size; col * Size < rectRight; ++col) {
            const int32_t x0 = std::max(rect.x, col * Size), x1 = std::min(rectRight, (col + 1) * Size);
            Image* tile = nullptr;
            for (int32_t i = y0; i < y1; ++i) {
                int64_t u = 0, v = 0;
                rowStart(i, u, v);
                // Jumps to this tile's first column in one multiplication, which equals adding du
                // that many times and so leaves no seams between tiles.
                u += du * (x0 - rect.x);
                v += dv * (x0 - rect.x);
                for (int32_t j = x0; j < x1; ++j, u += du, v += dv) {
                    const Pixel value = sample(u, v);
                    // Zero samples leave the target as it is and create no tile, so blank areas
                    // take no memory.
                    if (value == 0)
                        continue;
                    // The tile is fetched once and kept for the rest of the block. If none can be
                    // had, the rest of this row is skipped and the next row tries again.
                    if (!tile && !(tile = GetOrCreateTile(col, r)))
                        break;
                    if constexpr (kIs32)
                        tile->PaintPixel(j % Size, i % Size, value, 255);
                    else if constexpr (kIs8)
                        tile->BlendPixel(j % Size, i % Size, value, 255);
                    else
                        tile->SetPixelUnchecked(j % Size, i % Size, 1);
                }
            }
        }
        // A stop leaves the picture half drawn; the caller that offered it
        // puts the before-state back.
        if (!ReportProgress(progress, y1 - rect.y, rect.height))
            break;
    }
    // Also reached after a stop, so true does not mean that the picture is complete.
    return true;
}

// Uses the whole image as the rectangle, so an image without area returns false.
KILN_TILE_TEMPLATE
bool KILN_TILE::TransformFromAll(const CImageTile& source, double angle, double scale, bool interpolate,
    const CVector2<double>* scaleVector, double cx, double cy, ProgressCallback progress)
{
    return TransformFrom(source, angle, scale, interpolate, scaleVector, 0, 0, m_width, m_height, cx, cy, progress);
}

#undef KILN_TILE
#undef KILN_TILE_TEMPLATE

// The template bodies are visible only in this source file, so a member used elsewhere must be
// instantiated here for each depth or linking fails.
template NRECT CImageTile32::ContentBounds() const;
template NRECT CImageTile8::ContentBounds() const;
template NRECT CImageTile1::ContentBounds() const;
// No 8-bit line here, because the member's requires clause rules that depth out.
template NRECT CImageTile32::GetOpaqueBounds() const;
template NRECT CImageTile1::GetOpaqueBounds() const;
template void CImageTile32::TakeShifted(int32_t, int32_t, CImageTile32&);
template void CImageTile8::TakeShifted(int32_t, int32_t, CImageTile8&);
template void CImageTile1::TakeShifted(int32_t, int32_t, CImageTile1&);
template void CImageTile32::ClearOutside(const NRECT&);
template void CImageTile8::ClearOutside(const NRECT&);
template void CImageTile1::ClearOutside(const NRECT&);
template bool CImageTile32::FreeEmptyTiles();
template bool CImageTile8::FreeEmptyTiles();
template bool CImageTile1::FreeEmptyTiles();
// Only the 32-bit and 8-bit images have this member; its requires clause excludes the 1-bit one.
template CImageTile32::Pixel CImageTile32::SampleBilinearFixed(int64_t, int64_t) const;
template CImageTile8::Pixel CImageTile8::SampleBilinearFixed(int64_t, int64_t) const;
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
