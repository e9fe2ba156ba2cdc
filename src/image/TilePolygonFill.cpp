#include "image/TilePolygonFill.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "geometry/CShape.h"
#include "image/AntialiasedSpan.h"
#include "image/BitRows.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CPolySides.h"
#include "image/PixelKernels.h"
#include "image/PolyEdgeTable.h"
#include "image/PolySpans.h"
#include "image/RowOps.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"
#include "image/TPolyFillOption.h"
#include "image/TPolyScan.h"

// The polygon fills of the tiled images. They share the scan converter of
// the plain image's fills (the active edge list, the span rules and the
// sub-row marks); what differs is where a row lives: a 32-bit row is
// changed in place in the tiles its spans touch, so the long runs of a
// large shape cost no copy in and out of a row buffer; the shorter rows of
// the other depths go through the row buffer. Empty tiles stay absent.

namespace kiln {

namespace {

using namespace poly_detail;

// The columns from..to of row y of a tiled target, changed in place. A
// piece over an existing tile is the tile's own row; a piece over an
// absent tile is the zeroed piece of the row buffer, stored by WriteRow
// when the row is done, which allocates the tile only for a non-zero
// piece. Pixel x lives at index x % kSide of Piece(x).
template <class Tile> class CRowPieces {
public:
    using Cell = typename Tile::RowCell;
    static constexpr int32_t kSide = Tile::kTileSide;

    explicit CRowPieces(Tile& target)
        : m_target(target)
        , m_piece(static_cast<size_t>(target.TilesAcross()))
        , m_absent(static_cast<size_t>(target.TilesAcross()))
    {
    }

    // from..to lie inside the target.
    void Open(int32_t y, int32_t from, int32_t to)
    {
        m_y = y;
        m_first = from / kSide;
        m_last = to / kSide;
        Cell* buffer = m_target.RowBuffer();
        for (int32_t c = m_first; c <= m_last; ++c) {
            Cell* row = m_target.FindTileRow(c, y);
            m_absent[c] = row == nullptr;
            if (!row) {
                row = buffer + static_cast<size_t>(c) * Tile::kPieceCells;
                std::memset(row, 0, Tile::kPieceBytes);
            }
            m_piece[c] = row;
        }
    }
    void Close()
    {
        for (int32_t c = m_first; c <= m_last; ++c) {
            if (m_absent[c])
                m_target.WriteRow(m_target.RowBuffer(), c * kSide, m_y, 1);
        }
    }
    Cell* Piece(int32_t x) const { return m_piece[x / kSide]; }
    static int32_t Index(int32_t x) { return x % kSide; }
    // run(piece, index, count) for each piece holding pixels from..to.
    template <class Run> void Runs(int32_t from, int32_t to, Run run) const
    {
        for (int32_t c = from / kSide; c <= to / kSide; ++c) {
            const int32_t base = c * kSide;
            const int32_t lo = std::max(from, base);
            const int32_t hi = std::min(to, base + kSide - 1);
            run(m_piece[c], lo - base, hi - lo + 1);
        }
    }

private:
    Tile& m_target;
    std::vector<Cell*> m_piece;
    std::vector<uint8_t> m_absent;
    int32_t m_y = 0;
    int32_t m_first = 0;
    int32_t m_last = -1;
};

// Row y over columns from..to gathered into the target's row buffer and
// stored back, as every row operation does: cheaper than CRowPieces where
// a tile row is short (8- and 1-bit), since a long span is then one call.
template <class Tile> class CRowBuffer {
public:
    using Cell = typename Tile::RowCell;

    explicit CRowBuffer(Tile& target)
        : m_target(target)
    {
    }

    void Open(int32_t y, int32_t from, int32_t to)
    {
        m_y = y;
        m_from = from;
        m_count = to - from + 1;
        m_target.ReadRow(m_target.RowBuffer(), from, y, m_count);
    }
    void Close() { m_target.WriteRow(m_target.RowBuffer(), m_from, m_y, m_count); }
    Cell* Piece(int32_t) const { return m_target.RowBuffer(); }
    static int32_t Index(int32_t x) { return x; }
    template <class Run> void Runs(int32_t from, int32_t to, Run run) const
    {
        run(m_target.RowBuffer(), from, to - from + 1);
    }

private:
    Tile& m_target;
    int32_t m_y = 0;
    int32_t m_from = 0;
    int32_t m_count = 0;
};

// The row strategy of a depth: a 32-bit tile row is long enough that
// changing it in place beats copying the whole row in and out.
template <class Tile> using TFillRow = std::conditional_t<Tile::kIs32, CRowPieces<Tile>, CRowBuffer<Tile>>;

// How one depth writes into a row: a span of the one-sample rows (already
// cut to 0..width), a pixel of the sub-row sampling at strength k, and a
// run of pixels covered in all four sub-rows (strength = alpha). Each does
// per pixel what the row operation of the plain image does.
// The span walk the 32- and 8-bit paints share (FillSpanAA32/8 at
// opacity alpha): the partial end pixels through Derived::EndPixel, the
// covered middle through Derived::CoveredRun, and the rounded run of a
// span without anti-aliasing through Derived::Run.
template <class Derived> struct TPaintSpans {
    template <class Row> void Span(const Row& row, int32_t width, double x0, double x1, bool antialias) const
    {
        const Derived& self = static_cast<const Derived&>(*this);
        if (antialias) {
            ForEachSpanPart(
                width, x0, x1,
                [&](int32_t x, int w, bool single) {
                    self.EndPixel(row.Piece(x)[Row::Index(x)], w * self.alpha / 255, single);
                },
                [&](int32_t x, int32_t count) {
                    row.Runs(x, x + count - 1, [&](auto* p, int32_t i, int32_t n) { self.CoveredRun(p + i, n); });
                });
            return;
        }
        const TPixelRun run = RoundedRun(x0, x1);
        int32_t a = run.a, b = run.last;
        if (ClipRunToImage(a, b, width))
            self.Run(row, a, b);
    }
};

struct TPaint32 : TPaintSpans<TPaint32> {
    uint32_t colour;
    uint8_t alpha;

    TPaint32(uint32_t colour, uint8_t alpha)
        : colour(colour)
        , alpha(alpha)
    {
    }
    void EndPixel(uint32_t& pixel, int strength, bool single) const { PaintSpanPixel(pixel, colour, strength, single); }
    void CoveredRun(uint32_t* p, int32_t n) const { PaintRun32(p, n, colour, alpha); }
    template <class Row> void Pixel(const Row& row, int32_t x, int k) const
    {
        if (k != 0)
            PaintOver(&row.Piece(x)[Row::Index(x)], &colour, k);
    }
    template <class Row> void Run(const Row& row, int32_t from, int32_t to) const
    {
        if (alpha != 0)
            row.Runs(
                from, to, [&](uint32_t* p, int32_t i, int32_t n) { PaintOverColourRun32(p + i, n, colour, alpha); });
    }
};

struct TPaint8 : TPaintSpans<TPaint8> {
    uint8_t value;
    uint8_t alpha;

    TPaint8(uint8_t value, uint8_t alpha)
        : value(value)
        , alpha(alpha)
    {
    }
    void EndPixel(uint8_t& pixel, int strength, bool single) const { MixSpanEnd8(pixel, value, strength, single); }
    void CoveredRun(uint8_t* p, int32_t n) const { MixRun8(p, n, value, alpha); }
    template <class Row> void Pixel(const Row& row, int32_t x, int k) const
    {
        Blend8(&row.Piece(x)[Row::Index(x)], &value, k);
    }
    template <class Row> void Run(const Row& row, int32_t from, int32_t to) const
    {
        const TFillInfo8 fill { 3, alpha, value };
        row.Runs(from, to, [&](uint8_t* p, int32_t i, int32_t n) { FillSpan8(&fill, p, i, n); });
    }
};

// The bit spans ignore the strength: a bit is either written or not.
struct TPaint1 {
    bool bit;
    uint8_t alpha;

    template <class Row> void Span(const Row& row, int32_t width, double x0, double x1, bool antialias) const
    {
        if (antialias) {
            // FillSpan1Range.
            int32_t from, count;
            if (BitSpanRange(width, x0, x1, from, count))
                Bits(row, from, from + count - 1);
            return;
        }
        const TPixelRun run = RoundedRun(x0, x1);
        int32_t a = run.a, b = run.last;
        if (ClipRunToImage(a, b, width))
            Bits(row, a, b);
    }
    template <class Row> void Pixel(const Row& row, int32_t x, int k) const
    {
        if (k >= 128)
            SetBit(row.Piece(x), Row::Index(x), bit);
    }
    template <class Row> void Run(const Row& row, int32_t from, int32_t to) const
    {
        if (alpha >= 128)
            Bits(row, from, to);
    }
    template <class Row> void Bits(const Row& row, int32_t from, int32_t to) const
    {
        row.Runs(from, to, [&](uint8_t* p, int32_t i, int32_t n) { FillBitRun(p, i, n, bit, kBitReplace); });
    }
};

// One row sampled once, at y itself: spans cut to the row.
template <bool nonZero, class Row, class Paint>
void ScanRow(Row& row, int32_t width, TPolyScan& scan, int32_t y, const Paint& paint, TPolyFillOption& option)
{
    if (!scan.Collect(0, y))
        return;
    const std::vector<TCrossing>& list = scan.crossings[0];
    // The crossings are sorted, so the first and last bound every span.
    const int32_t from = std::max(static_cast<int32_t>(list.front().x) - 1, 0);
    const int32_t to = std::min(static_cast<int32_t>(list.back().x) + 1, width - 1);
    if (from > to)
        return;
    row.Open(y, from, to);
    const bool antialias = option.antialias != 0;
    TRowBounds bounds;
    ForEachSpan<nonZero>(list, [&](double x0, double x1) {
        x0 = std::max(x0, 0.0);
        x1 = std::min(x1, static_cast<double>(width));
        paint.Span(row, width, x0, x1, antialias);
        bounds.AddSpan(x0, x1);
    });
    row.Close();
    bounds.AddTo(option.bounds, y);
}

// One row sampled on four sub-rows. Unlike the one-sample rows, a sub-row
// with an odd crossing count still draws: the even-odd rule drops the last
// crossing, the non-zero rule walks every neighbouring pair.
template <bool nonZero, class Row, class Paint>
void ScanSubRows(Row& row, int32_t width, TPolyScan& scan, int32_t y, const Paint& paint, TPolyFillOption& option)
{
    for (int32_t s = 0; s < 4; ++s)
        scan.Collect(s, y + (s + 0.5) * 0.25);
    TSpanMarks marks { scan, width, option.antialias != 0, {} };
    TRowBounds bounds;
    const bool any
        = MarkSubRows<nonZero>(scan, marks, paint.alpha, [&](double x0, double x1) { bounds.AddSpan(x0, x1); });
    bounds.AddTo(option.bounds, y);
    if (!any)
        return;
    const TColumnRange& columns = marks.columns;
    uint8_t* cover[4];
    for (int32_t s = 0; s < 4; ++s)
        cover[s] = scan.coverage.PixelPtr(0, s);
    row.Open(y, columns.min, columns.max);
    WalkRuns(
        columns.min, columns.max, scan.fullRow,
        [&](int32_t from, int32_t to) {
            for (int32_t x = from; x <= to; ++x) {
                const int k = (cover[0][x] + cover[1][x] + cover[2][x] + cover[3][x]) >> 2;
                cover[0][x] = cover[1][x] = cover[2][x] = cover[3][x] = 0;
                paint.Pixel(row, x, k);
            }
        },
        [&](int32_t from, int32_t to) { paint.Run(row, from, to); });
    row.Close();
    option.bounds.AddPoint(columns.min, y);
    option.bounds.AddPoint(columns.max, y);
}

template <bool nonZero, class Tile, class Paint>
bool ScanRows(
    Tile& target, const CPolySides& sides, const Paint& paint, TPolyFillOption& option, int32_t first, int32_t last)
{
    // Rows outside the target draw nothing; cutting the range first keeps
    // far-off rows from costing a loop.
    first = std::max(first, 0);
    last = std::min(last, target.Height() - 1);
    if (first > last || target.Width() < 1)
        return false;
    TPolyScan scan;
    if (!scan.coverage.Resize(target.Width(), 4))
        return false;
    scan.coverage.Fill(0);
    // One pixel beyond the target on either side: changes no pixel and
    // keeps every conversion to int defined and every loop bounded.
    scan.edges.Reset(sides, -1.0, target.Width() + 1.0);
    TFillRow<Tile> row(target);
    for (int32_t y = first; y <= last; ++y) {
        if (option.skipOddRows && (y & 1) != 0)
            continue;
        if (option.supersample)
            ScanSubRows<nonZero>(row, target.Width(), scan, y, paint, option);
        else
            ScanRow<nonZero>(row, target.Width(), scan, y, paint, option);
    }
    return true;
}

template <bool nonZero, class Tile, class Paint>
bool FillTile(Tile& target, const Contour* const* contours, size_t count, const Paint& paint, TPolyFillOption& option)
{
    CPolySides table;
    int32_t first;
    int32_t last;
    if (!BuildEdgeTable(table, contours, count, !nonZero, target.Height(), first, last))
        return false;
    return ScanRows<nonZero>(target, table, paint, option, first, last);
}

template <class Tile, class Paint>
bool FillPolygonTile(Tile& target, const TContour& points, const Paint& paint, TPolyFillOption& option)
{
    const Contour* list[1] = { &points };
    return FillTile<true>(target, list, 1, paint, option);
}

template <class Tile, class Paint>
bool FillContoursTile(Tile& target, const std::vector<TContour>& contours, const Paint& paint, TPolyFillOption& option)
{
    std::vector<const Contour*> list;
    list.reserve(contours.size());
    for (const TContour& c : contours)
        list.push_back(&c);
    return FillTile<false>(target, list.data(), list.size(), paint, option);
}

template <class Tile, class Paint>
bool FillShapeTile(Tile& target, const CShape& shape, const Paint& paint, TPolyFillOption& option)
{
    const Contour* list[1] = { &shape.points };
    return FillTile<false>(target, list, 1, paint, option);
}

} // namespace

bool FillShape32(CImageTile32& target, const CShape& shape, uint32_t colour, uint8_t alpha, TPolyFillOption& option)
{
    return FillShapeTile(target, shape, TPaint32 { colour, alpha }, option);
}

bool FillShapeMask8(CImageTile8& target, const CShape& shape, uint8_t value, uint8_t alpha, TPolyFillOption& option)
{
    return FillShapeTile(target, shape, TPaint8 { value, alpha }, option);
}

bool FillShape1(CImageTile1& target, const CShape& shape, uint8_t bit, uint8_t alpha, TPolyFillOption& option)
{
    return FillShapeTile(target, shape, TPaint1 { (bit & 1) != 0, alpha }, option);
}

bool FillPolygonTile32(
    CImageTile32& target, const TContour& points, uint32_t colour, uint8_t alpha, TPolyFillOption& option)
{
    return FillPolygonTile(target, points, TPaint32 { colour, alpha }, option);
}

bool FillPolygonTile8(
    CImageTile8& target, const TContour& points, uint8_t value, uint8_t alpha, TPolyFillOption& option)
{
    return FillPolygonTile(target, points, TPaint8 { value, alpha }, option);
}

bool FillPolygonTile1(CImageTile1& target, const TContour& points, uint8_t bit, uint8_t alpha, TPolyFillOption& option)
{
    return FillPolygonTile(target, points, TPaint1 { (bit & 1) != 0, alpha }, option);
}

bool FillContoursTile32(CImageTile32& target, const std::vector<TContour>& contours, uint32_t colour, uint8_t alpha,
    TPolyFillOption& option)
{
    return FillContoursTile(target, contours, TPaint32 { colour, alpha }, option);
}

bool FillContoursTile8(
    CImageTile8& target, const std::vector<TContour>& contours, uint8_t value, uint8_t alpha, TPolyFillOption& option)
{
    return FillContoursTile(target, contours, TPaint8 { value, alpha }, option);
}

bool FillContoursTile1(
    CImageTile1& target, const std::vector<TContour>& contours, uint8_t bit, uint8_t alpha, TPolyFillOption& option)
{
    return FillContoursTile(target, contours, TPaint1 { (bit & 1) != 0, alpha }, option);
}

bool ScanPolygonTile32(CImageTile32& target, const CPolySides& sides, uint32_t colour, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last)
{
    return ScanRows<true>(target, sides, TPaint32 { colour, alpha }, option, first, last);
}

bool ScanPolygonTile8(CImageTile8& target, const CPolySides& sides, uint8_t value, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last)
{
    return ScanRows<true>(target, sides, TPaint8 { value, alpha }, option, first, last);
}

bool ScanPolygonTile1(CImageTile1& target, const CPolySides& sides, uint8_t bit, uint8_t alpha, TPolyFillOption& option,
    int32_t first, int32_t last)
{
    return ScanRows<true>(target, sides, TPaint1 { (bit & 1) != 0, alpha }, option, first, last);
}

bool ScanContoursTile32(CImageTile32& target, const CPolySides& sides, uint32_t colour, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last)
{
    return ScanRows<false>(target, sides, TPaint32 { colour, alpha }, option, first, last);
}

bool ScanContoursTile8(CImageTile8& target, const CPolySides& sides, uint8_t value, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last)
{
    return ScanRows<false>(target, sides, TPaint8 { value, alpha }, option, first, last);
}

bool ScanContoursTile1(CImageTile1& target, const CPolySides& sides, uint8_t bit, uint8_t alpha,
    TPolyFillOption& option, int32_t first, int32_t last)
{
    return ScanRows<false>(target, sides, TPaint1 { (bit & 1) != 0, alpha }, option, first, last);
}

} // namespace kiln
