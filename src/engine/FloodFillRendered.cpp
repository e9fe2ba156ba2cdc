/*
 * Grows a region over the composited page by giving ScanlineFill a pixel source and a FillMask
 * that pairs the caller's mask with the value to write. The source remembers the seed's colour and
 * answers whether a pixel matches it. The tolerant fill reads whole composite rows, the exact one
 * single pixels, and both sources offer the same methods so either fits the scan. ReadSeed has to
 * come before Matches, and with rows BeginRow as well.
 */
#include "engine/FloodFillRendered.h"

#include "engine/CMangaEngine.h"
#include "image/CImage1.h"
#include "image/CImage8.h"
#include "image/FloodFillMasks.h"
#include "image/ScanlineFill.h"
#include "util/PixelTypes.h"

namespace kiln {

namespace {

// The rendered rows above, at and below the seed's row, fetched once per
// seed. The look-ahead stays inside the page: never at the last column nor
// on a row outside.
class RenderedRows {
public:
    RenderedRows(CMangaEngine& document, int32_t tolerance, bool markSelection)
        : m_document(document)
        , m_tolerance(tolerance)
        , m_mark(markSelection)
    {
    }
    int32_t Width() const { return m_document.width; }
    int32_t Height() const { return m_document.height; }
    bool ReadSeed(int32_t x, int32_t y)
    {
        // Without a composite row there is no seed colour to compare with, so the failure is
        // reported. x has to lie inside the page, since it indexes the row directly.
        const uint32_t* row = m_document.GetCompositeRow(y, m_mark);
        if (!row)
            return false;
        m_seed = row[x];
        return true;
    }
    void BeginRow(int32_t y)
    {
        m_y = y;
        // For y = 7 the slots 0, 1 and 2 hold rows 6, 7 and 8.
        for (int32_t i = 0; i < 3; ++i)
            m_rows[i] = m_document.GetCompositeRow(y - 1 + i, m_mark);
    }
    bool LooksAhead(int32_t x, int32_t row) const { return x + 1 < Width() && row >= 0 && row < Height(); }
    bool Matches(int32_t x, int32_t row) const
    {
        // Only the rows y - 1 to y + 1 of the last BeginRow may be asked for: after BeginRow(7),
        // row 8 gives slot 2.
        const uint32_t* pixels = m_rows[row - m_y + 1];
        // A row that could not be had matches nothing. The comparison is strict, so a difference
        // equal to the tolerance already ends the region.
        return pixels && PixelDifference(pixels + x, &m_seed) < m_tolerance;
    }

private:
    CMangaEngine& m_document;
    int32_t m_tolerance;
    bool m_mark;
    uint32_t m_seed = 0;
    int32_t m_y = 0;
    const uint32_t* m_rows[3] = {};
};

// Single rendered pixels, 0 outside the page, matching only the seed's
// exact value.
class RenderedPixels {
public:
    explicit RenderedPixels(CMangaEngine& document)
        : m_document(document)
    {
    }
    int32_t Width() const { return m_document.width; }
    int32_t Height() const { return m_document.height; }
    bool ReadSeed(int32_t x, int32_t y)
    {
        m_seed = m_document.GetCompositePixel(x, y);
        return true;
    }
    void BeginRow(int32_t) { }
    // No bounds test is needed, as pixels are fetched by position and no row pointer can be
    // overrun.
    bool LooksAhead(int32_t, int32_t) const { return true; }
    bool Matches(int32_t x, int32_t y) const { return m_document.GetCompositePixel(x, y) == m_seed; }

private:
    CMangaEngine& m_document;
    uint32_t m_seed = 0;
};

} // namespace

bool FloodFillRendered(CMangaEngine& document, CImageTile8& mask, int32_t seedX, int32_t seedY, uint8_t fillValue,
    int32_t tolerance, bool markSelection, const NRECT* limit, ProgressCallback progress)
{
    RenderedRows source(document, tolerance, markSelection);
    FillMask<CImageTile8> marks(mask, fillValue);
    return ScanlineFill(source, marks, seedX, seedY, limit, progress);
}

bool FloodFillRenderedExact(CMangaEngine& document, CImageTile1& mask, int32_t seedX, int32_t seedY, uint8_t fillBit,
    const NRECT* limit, ProgressCallback progress)
{
    RenderedPixels source(document);
    FillMask<CImageTile1> marks(mask, fillBit);
    return ScanlineFill(source, marks, seedX, seedY, limit, progress);
}

} // namespace kiln
