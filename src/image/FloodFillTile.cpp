/*
 * Fills a connected region of a tiled image by handing the shared ScanlineFill two small adapters:
 * one reads and compares reference pixels, the other records marks in an 8-bit mask. The six entry
 * points differ only in pixel depth, tolerance and limit, and they all run through one template.
 * The exact ones pass a negative tolerance, which switches the comparison to plain equality. The
 * seed must be read before pixels are matched, since matching compares against the stored seed.
 */
#include "image/FloodFillTile.h"

#include <utility>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/FloodFillMasks.h"
#include "image/ScanlineFill.h"
#include "util/PixelTypes.h"

namespace kiln {

namespace {

// Closeness of two pixels of each depth, 0 for equal ones.
int Difference(uint32_t a, uint32_t b)
{
    return PixelDifference(&a, &b);
}
// Both depths arrive here as uint8_t, so the flag has to choose the measure.
int Difference(uint8_t a, uint8_t b, bool bits)
{
    return bits ? BitDifference(a, b) : GrayDifference(a, b);
}

// Pixels of a tiled reference read through its tile grid, one at a time.
// A tolerance below 0 asks for pixels equal to the seed in every bit.
template <class Tile> class TileSource {
public:
    using Pixel = typename Tile::Pixel;

    TileSource(const Tile& reference, int32_t tolerance)
        : m_reference(reference)
        , m_tolerance(tolerance)
    {
    }
    int32_t Width() const { return m_reference.Width(); }
    int32_t Height() const { return m_reference.Height(); }
    bool ReadSeed(int32_t x, int32_t y)
    {
        // Succeeds for any position; one outside the reference simply stores 0 as the seed.
        m_seed = Read(x, y);
        return true;
    }
    void BeginRow(int32_t) { }
    bool LooksAhead(int32_t, int32_t) const { return true; }
    bool Matches(int32_t x, int32_t y) const
    {
        // Without this branch even equal pixels, whose difference is 0, would fail against a
        // negative tolerance.
        if (m_tolerance < 0)
            return Read(x, y) == m_seed;
        // The comparison is strict: with an 8-bit seed of 100 and tolerance 10, values 91 to 109
        // match and 110 does not.
        if constexpr (Tile::kIs32)
            return Difference(Read(x, y), m_seed) < m_tolerance;
        else
            return Difference(Read(x, y), m_seed, Tile::kIsBits) < m_tolerance;
    }

private:
    Pixel Read(int32_t x, int32_t y) const
    {
        // This must precede the division, which truncates toward zero and would put x = -1 in
        // column 0. It also hides what an edge tile stores past the border.
        if (x < 0 || y < 0 || x >= m_reference.Width() || y >= m_reference.Height())
            return 0;
        const int32_t side = Tile::kTileSide;
        const int32_t column = x / side, row = y / side;
        // Runs and their look-ahead stay in one tile for long stretches.
        if (column != m_column || row != m_row) {
            // An absent tile is remembered as null too, so it is not looked up again for each
            // pixel.
            m_column = column;
            m_row = row;
            m_tile = m_reference.FindTile(column, row);
        }
        return m_tile ? m_tile->GetPixel(x % side, y % side) : 0;
    }

    const Tile& m_reference;
    int32_t m_tolerance;
    Pixel m_seed = 0;
    // No pixel inside the image yields column -1, so the first such read always looks its tile up.
    mutable int32_t m_column = -1;
    mutable int32_t m_row = -1;
    mutable decltype(std::declval<const Tile&>().FindTile(0, 0)) m_tile = nullptr;
};

template <class Tile>
bool FloodFillTile(const Tile& reference, CImageTile8& mask, int32_t seedX, int32_t seedY, uint8_t fillValue,
    int32_t tolerance, const NRECT* limit, ProgressCallback progress)
{
    TileSource<Tile> source(reference, tolerance);
    FillMask<CImageTile8> marks(mask, fillValue);
    return ScanlineFill(source, marks, seedX, seedY, limit, progress);
}

// Marks that the exact fills ask of the shared fill.
constexpr int32_t kExact = -1;

} // namespace

bool FloodFillTile32(const CImageTile32& reference, CImageTile8& mask, int32_t seedX, int32_t seedY, uint8_t fillValue,
    int32_t tolerance, const NRECT* limit, ProgressCallback progress)
{
    return FloodFillTile(reference, mask, seedX, seedY, fillValue, tolerance, limit, progress);
}

bool FloodFillTile8(const CImageTile8& reference, CImageTile8& mask, int32_t seedX, int32_t seedY, uint8_t fillValue,
    int32_t tolerance, const NRECT* limit, ProgressCallback progress)
{
    return FloodFillTile(reference, mask, seedX, seedY, fillValue, tolerance, limit, progress);
}

bool FloodFillTile1(const CImageTile1& reference, CImageTile8& mask, int32_t seedX, int32_t seedY, uint8_t fillValue,
    int32_t tolerance, const NRECT* limit, ProgressCallback progress)
{
    // Differences here are 0 or 255, so tolerances 1 to 255 keep to the seed's bit.
    return FloodFillTile(reference, mask, seedX, seedY, fillValue, tolerance, limit, progress);
}

bool FloodFillTileExact32(const CImageTile32& reference, CImageTile8& mask, int32_t seedX, int32_t seedY,
    uint8_t fillValue, ProgressCallback progress)
{
    // Alpha and colour both count: 0x00ffffff and 0x00000000 are different pixels here, though
    // both are fully transparent.
    return FloodFillTile(reference, mask, seedX, seedY, fillValue, kExact, nullptr, progress);
}

bool FloodFillTileExact8(const CImageTile8& reference, CImageTile8& mask, int32_t seedX, int32_t seedY,
    uint8_t fillValue, ProgressCallback progress)
{
    return FloodFillTile(reference, mask, seedX, seedY, fillValue, kExact, nullptr, progress);
}

bool FloodFillTileExact1(const CImageTile1& reference, CImageTile8& mask, int32_t seedX, int32_t seedY,
    uint8_t fillValue, ProgressCallback progress)
{
    return FloodFillTile(reference, mask, seedX, seedY, fillValue, kExact, nullptr, progress);
}

} // namespace kiln
