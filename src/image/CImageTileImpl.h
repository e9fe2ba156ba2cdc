/*
 * Keeps an image as a grid of square tiles, where a null slot reads as zero pixels and costs no
 * pixel memory. Resize builds the grid together with one row buffer spanning all columns, so it
 * must come before anything that stores pixels. SetPixel and WriteRow create a tile only when
 * something non-zero lands in an absent one; GetPixel and ReadRow create none. Row work runs as
 * ReadRow, a change to the buffer, then WriteRow over the same span. Assign copies just the tiles
 * its source has, and can spread that over a task pool.
 */
#pragma once
// Storage, pixels, rows and copies of CImageTile. Included only by
// CImageTile.cpp, which instantiates the three depths, and
// CImageTile_Depth.cpp.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "util/TaskPool.h"

namespace kiln {

namespace tile_detail {

// Any set bit among n cells; a plain OR reduction the compiler vectorises.
template <class Cell> inline bool AnyBitSet(const Cell* p, int32_t n)
{
    Cell acc = 0;
    for (int32_t i = 0; i < n; ++i)
        acc |= p[i];
    return acc != 0;
}

// Floor division, so a span ending left of the image touches no column.
inline int64_t FloorDiv(int64_t v, int64_t d)
{
    // Integer division truncates toward zero, so -1 / 128 gives 0 and is corrected to -1, while
    // -128 / 128 is exact and stays -1.
    const int64_t q = v / d;
    return (v % d != 0 && v < 0) ? q - 1 : q;
}

// A side x side tile whose pixels are not set yet; null when its memory
// cannot be had.
template <class Image> std::unique_ptr<Image> UnsetTile(int32_t side)
{
    auto tile = std::make_unique<Image>();
    if (!tile->Resize(side, side))
        return nullptr;
    return tile;
}

// Sets n cells to value. White and clear pages take a byte fill, which
// writes fresh memory without reading it first.
template <class Cell> inline void SetCells(Cell* p, size_t n, Cell value)
{
    // The low byte times 0x01010101 (32-bit cells) or 1 (8-bit cells) is compared with the whole
    // value: 0xFFFFFFFF repeats one byte and takes the memset, 0x00FFFFFF does not and is stored
    // cell by cell.
    if (const auto byte = static_cast<uint8_t>(value);
        value == static_cast<Cell>(byte * (static_cast<Cell>(~Cell {}) / 255)))
        std::memset(p, byte, n * sizeof(Cell));
    else
        std::fill_n(p, n, value);
}

} // namespace tile_detail

#define KILN_TILE_TEMPLATE template <class Image, int32_t Size, class Bpp, class StoreBpp>
#define KILN_TILE CImageTile<Image, Size, Bpp, StoreBpp>

KILN_TILE_TEMPLATE
KILN_TILE::CImageTile() = default;

KILN_TILE_TEMPLATE
KILN_TILE::~CImageTile() = default;

// Frees every tile first, so even a call with the current size loses the pixels, though it keeps
// the grid and row buffer. Partial tiles round up: with 128-pixel tiles, 300 x 200 gives 3
// columns, 2 rows and 6 slots. Returns true or throws std::bad_alloc.
KILN_TILE_TEMPLATE
bool KILN_TILE::Resize(int32_t width, int32_t height)
{
    FreeTiles();
    width = std::clamp(width, 0, kMaxImageSide);
    height = std::clamp(height, 0, kMaxImageSide);
    if (width == m_width && height == m_height)
        return true;
    const int32_t across = (width + Size - 1) / Size;
    const int32_t down = (height + Size - 1) / Size;
    // Both arrays are had before any size changes: a grid whose memory ran
    // out must not claim more entries than it holds, or freeing it (the
    // half-made page unwinding) would walk past its end. new[] of an array
    // with () value-initialises: the grid starts null, the buffer zeroed.
    const auto cells = static_cast<size_t>(across) * down;
    std::unique_ptr<std::unique_ptr<Image>[]> tiles(new (std::nothrow) std::unique_ptr<Image>[cells]());
    std::unique_ptr<RowCell[]> row(new (std::nothrow) RowCell[static_cast<size_t>(across) * kPieceCells]());
    if (!tiles || !row) {
        // Left empty, which every member reads as an image of no size, and
        // the failure goes on as any other allocation's would.
        m_tiles.reset();
        m_row.reset();
        m_width = m_height = m_across = m_down = m_gridSize = 0;
        throw std::bad_alloc();
    }
    m_width = width;
    m_height = height;
    m_across = across;
    m_down = down;
    m_gridSize = across * down;
    m_tiles = std::move(tiles);
    m_row = std::move(row);
    return true;
}

KILN_TILE_TEMPLATE
void KILN_TILE::FreeTiles()
{
    for (int32_t i = 0; i < m_gridSize; ++i)
        m_tiles[i].reset();
}

KILN_TILE_TEMPLATE
bool KILN_TILE::FreeTile(int32_t column, int32_t row)
{
    if (!InGrid(column, row) || !m_tiles[column + row * m_across])
        return false;
    m_tiles[column + row * m_across].reset();
    return true;
}

// The caller owns the raw pointer. The tile is zeroed because its area read as zero while absent,
// and creating it must not change the pixels around the one being written.
KILN_TILE_TEMPLATE
Image* KILN_TILE::NewTile() const
{
    std::unique_ptr<Image> tile = tile_detail::UnsetTile<Image>(Size);
    if (tile)
        std::memset(tile->Data(), 0, static_cast<size_t>(kPieceBytes) * Size);
    return tile.release();
}

// Creates the tile when its slot is empty, so merely asking costs memory; FindTile looks without
// creating. Null means outside the grid or out of memory.
KILN_TILE_TEMPLATE
Image* KILN_TILE::GetTile(int32_t column, int32_t row)
{
    if (!InGrid(column, row))
        return nullptr;
    return GetOrCreateTile(column, row);
}

KILN_TILE_TEMPLATE
Image* KILN_TILE::GetOrCreateTile(int32_t column, int32_t row)
{
    std::unique_ptr<Image>& slot = m_tiles[column + row * m_across];
    if (!slot)
        slot.reset(NewTile());
    return slot.get();
}

KILN_TILE_TEMPLATE
const Image* KILN_TILE::FindTile(int32_t column, int32_t row) const
{
    if (!InGrid(column, row))
        return nullptr;
    return m_tiles[column + row * m_across].get();
}

KILN_TILE_TEMPLATE
std::unique_ptr<Image> KILN_TILE::TakeTile(int32_t column, int32_t row)
{
    if (!InGrid(column, row))
        return nullptr;
    return std::move(m_tiles[column + row * m_across]);
}

// Destroys the slot's former tile, or the given one if outside the grid. The tile must be Size x
// Size with packed rows, as TileRow and the whole-tile copies rely on that layout.
KILN_TILE_TEMPLATE
void KILN_TILE::PutTile(int32_t column, int32_t row, std::unique_ptr<Image> tile)
{
    if (InGrid(column, row))
        m_tiles[column + row * m_across] = std::move(tile);
}

KILN_TILE_TEMPLATE
typename KILN_TILE::RowCell* KILN_TILE::TileRow(Image* tile, int32_t row) const
{
    return tile->Data() + static_cast<size_t>(row) * kPieceCells;
}

KILN_TILE_TEMPLATE
const typename KILN_TILE::RowCell* KILN_TILE::TileRow(const Image* tile, int32_t row) const
{
    return tile->Data() + static_cast<size_t>(row) * kPieceCells;
}

// Checks the image height as well as the grid: in an image 200 high, the second tile row extends
// to 255, but rows 200 to 255 give null.
KILN_TILE_TEMPLATE
typename KILN_TILE::RowCell* KILN_TILE::FindTileRow(int32_t column, int32_t y)
{
    if (y < 0 || y >= m_height || !InGrid(column, y / Size))
        return nullptr;
    Image* tile = m_tiles[column + (y / Size) * m_across].get();
    return tile ? TileRow(tile, y % Size) : nullptr;
}

// Returns null for a zero aimed at an absent tile, which reads as zero already, so clearing empty
// space allocates nothing. With 128-pixel tiles, (130, 5) lies in column 1, row 0, and callers use
// the remainders (2, 5) inside it.
KILN_TILE_TEMPLATE
Image* KILN_TILE::TileForWrite(int32_t x, int32_t y, bool nonZero)
{
    if (!Inside(x, y))
        return nullptr;
    const int32_t c = x / Size, r = y / Size;
    if (!nonZero && !m_tiles[c + r * m_across])
        return nullptr;
    return GetOrCreateTile(c, r);
}

KILN_TILE_TEMPLATE
void KILN_TILE::SetPixel(int32_t x, int32_t y, Pixel value)
{
    if (Image* tile = TileForWrite(x, y, value != 0))
        tile->SetPixelUnchecked(x % Size, y % Size, value);
}

KILN_TILE_TEMPLATE
typename KILN_TILE::Pixel KILN_TILE::GetPixel(int32_t x, int32_t y) const
{
    if (!Inside(x, y))
        return 0;
    const Image* tile = m_tiles[x / Size + (y / Size) * m_across].get();
    return tile ? tile->GetPixel(x % Size, y % Size) : Pixel { 0 };
}

KILN_TILE_TEMPLATE
int32_t KILN_TILE::CountTiles() const
{
    int32_t n = 0;
    for (int32_t i = 0; i < m_gridSize; ++i)
        n += m_tiles[i] ? 1 : 0;
    return n;
}

KILN_TILE_TEMPLATE
bool KILN_TILE::HasAnyTile() const
{
    for (int32_t i = 0; i < m_gridSize; ++i) {
        if (m_tiles[i])
            return true;
    }
    return false;
}

KILN_TILE_TEMPLATE
NRECT KILN_TILE::GetTileBounds() const
{
    NRECT bounds;
    for (int32_t r = 0; r < m_down; ++r) {
        for (int32_t c = 0; c < m_across; ++c) {
            if (!m_tiles[c + r * m_across])
                continue;
            bounds.AddPoint(Size * c, Size * r);
            bounds.AddPoint(Size * c + Size, Size * r + Size);
        }
    }
    return bounds;
}

KILN_TILE_TEMPLATE
NRECT KILN_TILE::GetWholeTileBounds() const
{
    // The ranges start inverted, so the first tile found sets all four limits, and c1 still at -1
    // means there was none. Columns 1 and 2 give x = 128 and width 256.
    int32_t c0 = m_across, c1 = -1, r0 = m_down, r1 = -1;
    for (int32_t r = 0; r < m_down; ++r) {
        for (int32_t c = 0; c < m_across; ++c) {
            if (!m_tiles[c + r * m_across])
                continue;
            c0 = std::min(c0, c);
            c1 = std::max(c1, c);
            r0 = std::min(r0, r);
            r1 = std::max(r1, r);
        }
    }
    if (c1 < 0)
        return NRECT();
    return NRECT(Size * c0, Size * r0, Size * (c1 - c0 + 1), Size * (r1 - r0 + 1));
}

// Allocates on the calling thread and leaves only the memcpy to run, whose items write separate
// tiles and so may go in any order or at once. The item lambda refers to locals, so run must
// finish every item before returning. Forty tiles make (40 + 15) / 16 = 3 items, the last covering
// entries 32 to 39.
KILN_TILE_TEMPLATE
template <class Run> void KILN_TILE::AssignTiles(const CImageTile& source, const Run& run)
{
    // The plain sequence would free the tiles it is about to copy.
    if (&source == this)
        return;
    Resize(source.m_width, source.m_height);
    FreeTiles();
    // Unset memory: the copy is its first write.
    std::vector<int32_t> present;
    for (int32_t i = 0; i < m_gridSize; ++i) {
        if (source.m_tiles[i]) {
            m_tiles[i] = tile_detail::UnsetTile<Image>(Size);
            present.push_back(i);
        }
    }
    constexpr int32_t kTilesPerItem = 16;
    const auto count = static_cast<int32_t>(present.size());
    run((count + kTilesPerItem - 1) / kTilesPerItem, [&](int32_t item) {
        for (int32_t k = item * kTilesPerItem; k < std::min(count, (item + 1) * kTilesPerItem); ++k) {
            const int32_t i = present[size_t(k)];
            if (Image* to = m_tiles[i].get())
                std::memcpy(to->Data(), source.m_tiles[i]->Data(), static_cast<size_t>(kPieceBytes) * Size);
        }
    });
}

KILN_TILE_TEMPLATE
void KILN_TILE::Assign(const CImageTile& source)
{
    AssignTiles(source, [](int32_t items, const auto& copy) {
        for (int32_t item = 0; item < items; ++item)
            copy(item);
    });
}

KILN_TILE_TEMPLATE
void KILN_TILE::Assign(const CImageTile& source, CTaskPool& pool)
{
    AssignTiles(source,
        [&pool](int32_t items, const auto& copy) { pool.Run(items, [&copy](int32_t item, int32_t) { copy(item); }); });
}

// No pixels move. The row buffer goes along with the grid because its length follows m_across.
KILN_TILE_TEMPLATE
void KILN_TILE::Swap(CImageTile& other) noexcept
{
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_row, other.m_row);
    std::swap(m_tiles, other.m_tiles);
    std::swap(m_across, other.m_across);
    std::swap(m_down, other.m_down);
    std::swap(m_gridSize, other.m_gridSize);
}

// Shifts by whole tiles, the division dropping any remainder: x = 300 moves the content 2 columns,
// or 256 pixels. Unlike Assign, this image keeps its own size.
KILN_TILE_TEMPLATE
void KILN_TILE::AssignShifted(int32_t x, int32_t y, const CImageTile& source)
{
    if (&source == this) {
        CImageTile copy;
        copy.Assign(source);
        AssignShifted(x, y, copy);
        return;
    }
    FreeTiles();
    const int32_t dc = x / Size, dr = y / Size;
    for (int32_t i = 0; i < source.m_down; ++i) {
        for (int32_t j = 0; j < source.m_across; ++j) {
            const Image* from = source.m_tiles[j + i * source.m_across].get();
            if (!from)
                continue;
            // GetTile drops targets outside the grid.
            if (Image* to = GetTile(dc + j, dr + i))
                std::memcpy(to->Data(), from->Data(), static_cast<size_t>(kPieceBytes) * Size);
        }
    }
}

// Gives an inclusive column range clamped to the grid, with first > last when the span misses it.
// In a 3-column grid of 128-pixel tiles, x = 0 and width 128 give 0 to 1, x = -300 and width 100
// give 0 to -1. The 64-bit sum keeps x + width from overflowing.
KILN_TILE_TEMPLATE
void KILN_TILE::SpanColumns(int32_t x, int32_t width, int32_t& first, int32_t& last) const
{
    // The last column comes from x + width, not x + width - 1: a span
    // ending on a tile edge also passes the next column through unchanged.
    const int64_t f = std::max<int64_t>(0, tile_detail::FloorDiv(x, Size));
    const int64_t l = std::min<int64_t>(m_across - 1, tile_detail::FloorDiv(int64_t { x } + width, Size));
    first = static_cast<int32_t>(std::min<int64_t>(f, m_across));
    last = static_cast<int32_t>(std::max<int64_t>(l, -1));
}

// May answer true for a tile just right of the span, since SpanColumns takes in the next column
// when a span ends on a tile edge.
KILN_TILE_TEMPLATE
bool KILN_TILE::RowHasTiles(int32_t x, int32_t y, int32_t width) const
{
    if (y < 0 || y >= m_height)
        return false;
    int32_t first, last;
    SpanColumns(x, width, first, last);
    const std::unique_ptr<Image>* row = &m_tiles[(y / Size) * m_across];
    for (int32_t c = first; c <= last; ++c) {
        if (row[c])
            return true;
    }
    return false;
}

// Fills whole tile pieces, not just the span. Column c starts at c * kPieceCells, so buffer
// positions follow image x, not the span's start. Absent tiles become zeros, which keeps an
// earlier row's data out. False means no tile was found, or the row or span lies outside.
KILN_TILE_TEMPLATE
bool KILN_TILE::ReadRow(RowCell* buffer, int32_t x, int32_t y, int32_t width) const
{
    if (x < 0) {
        width = static_cast<int32_t>(std::max<int64_t>(int64_t { width } + x, 0));
        if (width < 1)
            return false;
        x = 0;
    }
    if (int64_t { x } + width >= m_width)
        width = m_width - x;
    if (y < 0 || y >= m_height)
        return false;
    int32_t first, last;
    SpanColumns(x, width, first, last);
    const std::unique_ptr<Image>* row = &m_tiles[(y / Size) * m_across];
    const int32_t ty = y % Size;
    bool any = false;
    for (int32_t c = first; c <= last; ++c) {
        RowCell* piece = buffer + static_cast<size_t>(c) * kPieceCells;
        if (const Image* tile = row[c].get()) {
            std::memcpy(piece, TileRow(tile, ty), kPieceBytes);
            any = true;
        } else {
            std::memset(piece, 0, kPieceBytes);
        }
    }
    return any;
}

// Copies back whole pieces, including cells beside the span, so the same span must have gone
// through ReadRow first or stale buffer contents would overwrite neighbours. A present tile takes
// zeros too, which lets a blit erase; an absent one is made only if its piece has a set bit.
KILN_TILE_TEMPLATE
bool KILN_TILE::WriteRow(const RowCell* buffer, int32_t x, int32_t y, int32_t width)
{
    // Every blit clips first, but a row outside would index past the grid.
    if (y < 0 || y >= m_height)
        return false;
    int32_t first, last;
    SpanColumns(x, width, first, last);
    const int32_t r = y / Size, ty = y % Size;
    bool stored = false;
    for (int32_t c = first; c <= last; ++c) {
        const RowCell* piece = buffer + static_cast<size_t>(c) * kPieceCells;
        if (!m_tiles[c + r * m_across] && !tile_detail::AnyBitSet(piece, kPieceCells))
            continue;
        Image* tile = GetOrCreateTile(c, r);
        if (!tile)
            continue;
        std::memcpy(TileRow(tile, ty), piece, kPieceBytes);
        stored = true;
    }
    return stored;
}

// For bits only the lowest bit of value counts, and each byte holds eight pixels.
KILN_TILE_TEMPLATE
void KILN_TILE::SetTilePixels(Image& tile, Pixel value)
{
    if constexpr (kIsBits)
        std::memset(tile.Data(), (value & 1) ? 0xff : 0x00, static_cast<size_t>(kPieceBytes) * Size);
    else
        tile_detail::SetCells(tile.Data(), static_cast<size_t>(Size) * Size, value);
}

// Allocates absent tiles even when value is zero; FreeTiles yields the same zero pixels without
// the memory.
KILN_TILE_TEMPLATE
bool KILN_TILE::Fill(Pixel value)
{
    for (int32_t i = 0; i < m_gridSize; ++i)
        if (m_tiles[i])
            SetTilePixels(*m_tiles[i], value);
    FillAbsentTiles(value);
    return true;
}

KILN_TILE_TEMPLATE
void KILN_TILE::FillAbsentTiles(Pixel value)
{
    // A new tile is filled at once, so it need not be zeroed first.
    for (int32_t i = 0; i < m_gridSize; ++i) {
        std::unique_ptr<Image>& slot = m_tiles[i];
        if (slot)
            continue;
        slot = tile_detail::UnsetTile<Image>(Size);
        if (slot)
            SetTilePixels(*slot, value);
    }
}

#undef KILN_TILE
#undef KILN_TILE_TEMPLATE

} // namespace kiln
