#include "image/DilateErodeTile1.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>
#include <vector>

#include "image/CImage1.h"
#include "image/CImageTile.h"
#include "image/MaskWindowPasses.h"
#include "util/Progress.h"

namespace kiln {

using mask_window::BlockAll;
using mask_window::Runs;
using mask_window::Window;

namespace {

// A tile row's bytes, loaded as words, hold pixel x in bit x % 64.
static_assert(std::endian::native == std::endian::little);

constexpr int32_t kTile1Side = CImageTile1::kTileSide;
constexpr size_t kTileWords = kTile1Side / 64;
constexpr size_t kTileBytes = kTile1Side / 8;
// Tile columns the column pass takes at once, which bounds its buffers
// whatever the image's width.
constexpr int32_t kChunkTiles = 16;

struct BitOr {
    static uint64_t Of(uint64_t a, uint64_t b) { return a | b; }
};
struct BitAnd {
    static uint64_t Of(uint64_t a, uint64_t b) { return a & b; }
};

// The 64 bits of the buffer from bit at + 64 i, as word i. Reads the word
// after the last one.
struct BitsFrom {
    const uint64_t* words;
    unsigned shift;
    BitsFrom(const uint64_t* bits, size_t at)
        : words(bits + (at >> 6))
        , shift(static_cast<unsigned>(at & 63))
    {
    }
    // The high part is shifted in two steps so that shift 0 stays defined.
    uint64_t operator[](size_t i) const { return (words[i] >> shift) | ((words[i + 1] << 1) << (63 - shift)); }
};

// out word i = Op of the bits of a from at + 64 i and from at + gap + 64 i.
template <class Op> void CombineBits(uint64_t* __restrict out, const uint64_t* a, size_t at, size_t gap, size_t words)
{
    const BitsFrom x(a, at), y(a, at + gap);
    for (size_t i = 0; i < words; ++i)
        out[i] = Op::Of(x[i], y[i]);
}

// Words a row window reads beyond the ones it makes, for a window of
// `window` bits: each doubling step reads further on.
size_t WindowSlack(size_t window)
{
    return (2 * window + 63) / 64 + 2;
}

// out bit i = Op of the bits at + i .. at + i + 2n of in, for `words`
// words of out: windows of 1, 2, 4 ... bits built by doubling, as the
// windows of the 8-bit masks are. in and the spares hold at least
// words + WindowSlack + (at + 2n + 1) / 64 words; a bit that no window
// of out reaches may hold anything.
template <class Op>
void BitWindow(const uint64_t* in, size_t at, uint64_t* spare, uint64_t* spare2, uint64_t* out, size_t words, int32_t n)
{
    const size_t window = 2 * static_cast<size_t>(n) + 1;
    // Each step's bits are right only as far as the next gap short of the
    // end of the last step's: the steps make this many words more.
    const size_t made = words + window / 64 + 2;
    CombineBits<Op>(spare, in, at, 1, made);
    size_t built = 2;
    while (built * 2 <= window) {
        CombineBits<Op>(spare2, spare, 0, built, made);
        std::swap(spare, spare2);
        built *= 2;
    }
    CombineBits<Op>(out, spare, 0, window - built, words);
}

// Clears the bits of a tile row past the image's right border.
void ClipToWidth(uint64_t* words, int32_t column, int32_t width)
{
    const int32_t left = width - column * kTile1Side;
    for (size_t w = 0; w < kTileWords; ++w) {
        const int32_t kept = std::clamp(left - static_cast<int32_t>(w * 64), 0, 64);
        if (kept < 64)
            words[w] &= (uint64_t { 1 } << kept) - 1;
    }
}

// A block of tile rows moved between the image and a buffer of words:
// rows y0 .. y0 + rows - 1 of tile columns first .. first + columns - 1,
// stride words a buffer row. Tiles are looked up once per tile row.
struct TileBlock {
    int32_t first, columns, y0, rows;
    size_t stride;

    // Each piece of rows inside one tile row: fn(tile row, first y, last y).
    template <class Fn> void ForEachTileRow(int32_t height, Fn fn) const
    {
        for (int32_t y = std::max(0, y0); y < std::min(height, y0 + rows);) {
            const int32_t end = std::min({ height, y0 + rows, (y / kTile1Side + 1) * kTile1Side });
            fn(y / kTile1Side, y, end);
            y = end;
        }
    }

    // Zeros for absent tiles and for pixels outside the image.
    void Load(const CImageTile1& image, uint64_t* buffer) const
    {
        std::fill(buffer, buffer + static_cast<size_t>(rows) * stride, 0);
        ForEachTileRow(image.Height(), [&](int32_t row, int32_t from, int32_t end) {
            for (int32_t c = 0; c < columns; ++c) {
                const CImage1* tile = image.FindTile(first + c, row);
                if (!tile)
                    continue;
                const bool edge = (first + c + 1) * kTile1Side > image.Width();
                for (int32_t y = from; y < end; ++y) {
                    uint64_t* words = buffer + static_cast<size_t>(y - y0) * stride + c * kTileWords;
                    std::memcpy(words, tile->Data() + static_cast<size_t>(y % kTile1Side) * kTileBytes, kTileBytes);
                    if (edge)
                        ClipToWidth(words, first + c, image.Width());
                }
            }
        });
    }

    // Rows inside the image only; a tile is made only for a row with a set
    // bit.
    void Store(CImageTile1& image, uint64_t* buffer) const
    {
        ForEachTileRow(image.Height(), [&](int32_t row, int32_t from, int32_t end) {
            for (int32_t c = 0; c < columns; ++c) {
                CImage1* tile = image.FindTile(first + c, row) ? image.GetTile(first + c, row) : nullptr;
                const bool edge = (first + c + 1) * kTile1Side > image.Width();
                for (int32_t y = from; y < end; ++y) {
                    uint64_t* words = buffer + static_cast<size_t>(y - y0) * stride + c * kTileWords;
                    if (edge)
                        ClipToWidth(words, first + c, image.Width());
                    if (!tile) {
                        if (std::all_of(words, words + kTileWords, [](uint64_t w) { return w == 0; }))
                            continue;
                        if (!(tile = image.GetTile(first + c, row)))
                            return;
                    }
                    std::memcpy(tile->Data() + static_cast<size_t>(y % kTile1Side) * kTileBytes, words, kTileBytes);
                }
            }
        });
    }
};

// Tile (column, row) made afresh with every bit set.
void SetWholeTile(CImageTile1& image, int32_t column, int32_t row)
{
    if (CImage1* tile = image.GetTile(column, row))
        tile->Fill(1);
}

bool TileInsideImage(const CImageTile1& image, int32_t column, int32_t row)
{
    return (column + 1) * kTile1Side <= image.Width() && (row + 1) * kTile1Side <= image.Height();
}

// The rows of source windowed along x into target, over the tiles of each
// tile row that wanted(tx, ty) picks; whole(tx, ty) tiles are set whole
// instead. A run of tiles is loaded with the tiles a window reaches on
// either side, a tile row at a time. Progress 0 to 50.
template <class Op, class Wanted, class Whole>
bool RowPass(
    const CImageTile1& source, CImageTile1& target, int32_t n, Wanted wanted, Whole whole, ProgressCallback progress)
{
    const int32_t across = source.TilesAcross(), down = source.TilesDown();
    // Tile columns a window reaches beyond a run of tiles.
    const int32_t reach = (n + kTile1Side - 1) / kTile1Side;
    const size_t at = static_cast<size_t>(reach * kTile1Side - n);
    const size_t stride = static_cast<size_t>(across + 2 * reach) * kTileWords
        + WindowSlack(2 * static_cast<size_t>(n) + 1) + (at + 2 * static_cast<size_t>(n) + 1) / 64 + 2;
    std::vector<uint64_t> band(stride * kTile1Side), spare(stride), spare2(stride), out(stride * kTile1Side);
    for (int32_t ty = 0; ty < down; ++ty) {
        for (int32_t tx = 0; tx < across; ++tx)
            if (whole(tx, ty))
                SetWholeTile(target, tx, ty);
        for (const auto& [first, last] : Runs(across, [&](int32_t tx) { return wanted(tx, ty); })) {
            // Band bit 0 of a row is pixel (first - reach) x 128.
            const int32_t columns = last - first + 1;
            const TileBlock from { first - reach, columns + 2 * reach, ty * kTile1Side, kTile1Side, stride };
            from.Load(source, band.data());
            const size_t words = static_cast<size_t>(columns) * kTileWords;
            for (size_t k = 0; k < kTile1Side; ++k)
                BitWindow<Op>(
                    band.data() + k * stride, at, spare.data(), spare2.data(), out.data() + k * words, words, n);
            TileBlock { first, columns, ty * kTile1Side, kTile1Side, words }.Store(target, out.data());
        }
        if (!ReportProgressPercent(progress, ty * 50.0 / down))
            return false;
    }
    return true;
}

// The columns of source windowed along y into target, tile row by tile
// row, as RowPass; a band of up to kChunkTiles tile columns at a time
// holds the rows n above to n below the tile row, so that a step down is
// a step of one band row. Progress 50 to 100.
template <class Op, class Wanted, class Whole>
bool ColumnPass(
    const CImageTile1& source, CImageTile1& target, int32_t n, Wanted wanted, Whole whole, ProgressCallback progress)
{
    const int32_t across = source.TilesAcross(), down = source.TilesDown();
    const int32_t bandRows = kTile1Side + 2 * n;
    const size_t size = static_cast<size_t>(bandRows) * kChunkTiles * kTileWords;
    std::vector<uint64_t> band(size), spare(size), spare2(size), out(size);
    for (int32_t ty = 0; ty < down; ++ty) {
        for (int32_t tx = 0; tx < across; ++tx)
            if (whole(tx, ty))
                SetWholeTile(target, tx, ty);
        for (const auto& [runFirst, runLast] : Runs(across, [&](int32_t tx) { return wanted(tx, ty); })) {
            for (int32_t first = runFirst; first <= runLast; first += kChunkTiles) {
                const int32_t columns = std::min(runLast - first + 1, kChunkTiles);
                const size_t stride = static_cast<size_t>(columns) * kTileWords;
                TileBlock { first, columns, ty * kTile1Side - n, bandRows, stride }.Load(source, band.data());
                Window<Op>(band.data(), spare.data(), spare2.data(), out.data(), kTile1Side * stride, n, stride);
                TileBlock { first, columns, ty * kTile1Side, kTile1Side, stride }.Store(target, out.data());
            }
        }
        if (!ReportProgressPercent(progress, 50.0 + ty * 50.0 / down))
            return false;
    }
    return true;
}

// A window wider than the image reaches nothing more: both results are
// already those of the image's longer side.
int32_t UsefulRadius(const CImageTile1& image, int32_t n)
{
    return std::min(n, std::max(image.Width(), image.Height()));
}

} // namespace

int32_t TileRadius1(int32_t n)
{
    if (n < kTile1Side)
        return 1;
    if (n < 2 * kTile1Side)
        return 2;
    return std::max(3, (n + kTile1Side - 1) / kTile1Side);
}

int32_t CountNeighbourTiles1(const CImageTile1& image, int32_t column, int32_t row, int32_t r)
{
    return image.CountTilesAround(column, row, r);
}

bool IsTileNeighbourhoodFull1(const CImageTile1& image, int32_t column, int32_t row, int32_t r, uint8_t bit)
{
    return BlockAll(image.TilesAcross(), image.TilesDown(), column, row, r, [&](int32_t j, int32_t i) {
        const CImage1* tile = image.FindTile(j, i);
        return tile && TileInsideImage(image, j, i) && tile->IsUniformValue(bit);
    });
}

bool DilateTile1(CImageTile1& image, int32_t n, ProgressCallback progress)
{
    if (n < 1 || image.Width() < 1)
        return true;
    n = UsefulRadius(image, n);
    const int32_t r = TileRadius1(n);
    CImageTile1 across;
    across.Resize(image.Width(), image.Height());
    // Whole set tiles need no shortcut here: a word of 64 pixels costs
    // what one pixel would, and the spread past their edges is done alike.
    const auto none = [](int32_t, int32_t) { return false; };
    if (!RowPass<BitOr>(
            image, across, n, [&](int32_t tx, int32_t ty) { return CountNeighbourTiles1(image, tx, ty, r) > 0; }, none,
            progress))
        return false;
    image.FreeTiles();
    return ColumnPass<BitOr>(
        across, image, n, [&](int32_t tx, int32_t ty) { return CountNeighbourTiles1(across, tx, ty, r) > 0; }, none,
        progress);
}

bool ErodeTile1(CImageTile1& image, int32_t n, ProgressCallback progress)
{
    if (n < 1 || image.Width() < 1)
        return true;
    n = UsefulRadius(image, n);
    const int32_t r = TileRadius1(n);
    const int32_t tilesAcross = image.TilesAcross();
    const auto at = [tilesAcross](int32_t tx, int32_t ty) { return static_cast<size_t>(ty) * tilesAcross + tx; };
    // Each tile is read once for whether it is full; the blocks overlap.
    std::vector<uint8_t> full(static_cast<size_t>(image.GridSize()), 0);
    for (int32_t ty = 0; ty < image.TilesDown(); ++ty)
        for (int32_t tx = 0; tx < tilesAcross; ++tx)
            if (const CImage1* tile = image.FindTile(tx, ty))
                full[at(tx, ty)] = TileInsideImage(image, tx, ty) && tile->IsUniformValue(1);
    // A tile inside a block of full tiles keeps every bit through both
    // passes, since r tiles cover n pixels.
    std::vector<uint8_t> filled(full.size(), 0);
    for (int32_t ty = 0; ty < image.TilesDown(); ++ty)
        for (int32_t tx = 0; tx < tilesAcross; ++tx)
            filled[at(tx, ty)] = BlockAll(
                tilesAcross, image.TilesDown(), tx, ty, r, [&](int32_t j, int32_t i) { return full[at(j, i)] != 0; });
    const auto whole = [&](int32_t tx, int32_t ty) { return filled[at(tx, ty)] != 0; };
    CImageTile1 across;
    across.Resize(image.Width(), image.Height());
    // A pixel is in its own window, so only present tiles can keep a bit.
    if (!RowPass<BitAnd>(
            image, across, n, [&](int32_t tx, int32_t ty) { return image.FindTile(tx, ty) && !whole(tx, ty); }, whole,
            progress))
        return false;
    image.FreeTiles();
    return ColumnPass<BitAnd>(
        across, image, n, [&](int32_t tx, int32_t ty) { return across.FindTile(tx, ty) && !whole(tx, ty); }, whole,
        progress);
}

} // namespace kiln
