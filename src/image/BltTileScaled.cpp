#include "image/BltTileScaled.h"

#include "image/BltOp.h"
#include "image/CBltTable.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/RowOps.h"
#include "image/ScaledDrawClip.h"
#include "image/TBltInfo32.h"
#include "util/NRECT.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace kiln {

namespace {

constexpr int64_t kOne = 65536;
constexpr int64_t kSmoothShift = kOne / 128;
constexpr int64_t kMaxFixed = std::numeric_limits<int32_t>::max();

// v in 16.16, truncated; a step of 32768 source pixels or more is held at
// the int32 limit, where one sample already leaves any source.
int64_t Fixed(double v)
{
    const double f = std::trunc(v * static_cast<double>(kOne));
    return f >= static_cast<double>(kMaxFixed) ? kMaxFixed : static_cast<int64_t>(f);
}

// The span kernels take an int32 16.16 position, good for 32767 pixels.
// Positions here are 64-bit and relative to the start of the gathered row;
// a span whose positions would pass the int32 range anyway is cut into
// pieces, each handed a row pointer moved up to its first sample. A 1-bit
// row can only move by whole bytes, so the remainder stays in the position.
template <class Cell, class Kernel>
void RunSpan(Kernel kernel, const TBltInfo32& blit, const Cell* row, uint32_t* dst, int32_t dx, int32_t count,
    int64_t pos, int64_t step, bool bits)
{
    while (count > 0) {
        int64_t base = pos >> 16;
        if (bits)
            base &= ~int64_t { 7 };
        const int64_t local = pos - (base << 16);
        int64_t n = count;
        if (step > 0)
            n = std::min<int64_t>(n, (kMaxFixed - local) / step + 1);
        const Cell* from = row + (bits ? base >> 3 : base);
        kernel(&blit, from, dst, dx, static_cast<int32_t>(n), static_cast<int32_t>(local), static_cast<int32_t>(step));
        dx += static_cast<int32_t>(n);
        count -= static_cast<int32_t>(n);
        pos += n * step;
    }
}

// The pixels blended one by one, each with its source pixel, and where
// each result goes: packed so that the row kernel takes them in one call.
class PackedBlends {
public:
    PackedBlends(const TBltInfo32& blit, uint32_t* top, uint32_t* bottom)
        : m_blit(blit)
        , m_top(top)
        , m_bottom(bottom)
    {
    }
    ~PackedBlends() { Flush(); }
    PackedBlends(const PackedBlends&) = delete;
    PackedBlends& operator=(const PackedBlends&) = delete;

    // Destination pixel column of the top (lower false) or bottom row.
    void Add(uint32_t source, int32_t column, bool lower)
    {
        if (m_count == kPacked)
            Flush();
        m_s[m_count] = source;
        m_d[m_count] = (lower ? m_bottom : m_top)[column];
        m_at[m_count++] = lower ? -1 - column : column;
    }

    void Flush()
    {
        if (m_count == 0)
            return;
        BltSpanScaled32(&m_blit, m_s, m_d, 0, m_count, 0, static_cast<int32_t>(kOne));
        for (int32_t e = 0; e < m_count; ++e) {
            const int32_t at = m_at[e];
            if (at >= 0)
                m_top[at] = m_d[e];
            else
                m_bottom[-1 - at] = m_d[e];
        }
        m_count = 0;
    }

private:
    static constexpr int32_t kPacked = 256;
    const TBltInfo32& m_blit;
    uint32_t* m_top;
    uint32_t* m_bottom;
    uint32_t m_s[kPacked], m_d[kPacked];
    int32_t m_at[kPacked];
    int32_t m_count = 0;
};

// Twice the size, two destination rows from one gathered source row: each
// source pixel lands on a square of two by two destination pixels (one
// column wide at the span's ends). Each square's top-left pixel is blended
// with its source pixel; where the square is one colour, as over the flat
// parts of the layers below, that result is the other three's too, and
// elsewhere they are blended on their own. Every blend runs through the
// scaled row kernel, so every pixel gets the bytes blitting its row alone
// gives. pos is the first sample's 16.16 position in row, the step half a
// pixel.
void BlendDoubledRows(
    const TBltInfo32& blit, const uint32_t* row, uint32_t* top, uint32_t* bottom, int32_t count, int64_t pos)
{
    PackedBlends single(blit, top, bottom);
    // A first sample in the second half of its source pixel is alone.
    const int32_t first = (pos & (kOne - 1)) >= kOne / 2 ? 1 : 0;
    if (first == 1) {
        single.Add(row[pos >> 16], 0, false);
        single.Add(row[pos >> 16], 0, true);
    }
    const uint32_t* source = row + ((pos + first * (kOne / 2)) >> 16);
    const int32_t squares = (count - first) / 2;
    constexpr int32_t kChunk = 256;
    uint32_t corner[kChunk];
    bool flat[kChunk];
    for (int32_t c0 = 0; c0 < squares; c0 += kChunk) {
        const int32_t n = std::min(kChunk, squares - c0);
        uint32_t* t = top + first + 2 * c0;
        uint32_t* b = bottom + first + 2 * c0;
        for (int32_t i = 0; i < n; ++i) {
            // Each row's two pixels of the square as one word.
            uint64_t upper, lower;
            std::memcpy(&upper, t + 2 * i, sizeof(upper));
            std::memcpy(&lower, b + 2 * i, sizeof(lower));
            corner[i] = t[2 * i];
            flat[i] = (upper == lower) & (static_cast<uint32_t>(upper) == static_cast<uint32_t>(upper >> 32));
        }
        BltSpanScaled32(&blit, source + c0, corner, 0, n, 0, static_cast<int32_t>(kOne));
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t v = corner[i];
            t[2 * i] = v;
            if (flat[i]) {
                t[2 * i + 1] = v;
                b[2 * i] = v;
                b[2 * i + 1] = v;
            } else {
                const int32_t column = first + 2 * (c0 + i);
                single.Add(source[c0 + i], column + 1, false);
                single.Add(source[c0 + i], column, true);
                single.Add(source[c0 + i], column + 1, true);
            }
        }
    }
    // An odd column left at the end.
    const int32_t last = first + 2 * squares;
    if (last < count) {
        single.Add(source[squares], last, false);
        single.Add(source[squares], last, true);
    }
}

// The row loop shared by the three depths.
template <class Tile, class Kernel>
bool BltTileScaled(const TBltInfo32& blit, CImage32& destination, TStretchBltRect r, const Tile& source, Kernel kernel)
{
    NRECT* dirty = GetBltDirtyRect();
    dirty->Clear();
    if (!destination.Data() || source.Width() < 1 || source.Height() < 1)
        return false;
    if (!ClipStretchBltRect(source.Width(), source.Height(), destination.width, destination.height, r))
        return false;
    const int64_t smooth = blit.sampleShift ? kSmoothShift : 0;
    const int64_t fx = Fixed(r.stepX);
    const int64_t fy = Fixed(r.stepY);
    int64_t sy16 = Fixed(r.sy);
    const int32_t x0 = static_cast<int32_t>(r.sx);
    const int32_t dx = static_cast<int32_t>(r.dx);
    // Positions from the gathered row's first pixel.
    const int64_t start = Fixed(r.sx) - int64_t { x0 } * kOne + smooth;
    // The clip leaves the destination block inside the destination but may
    // round the far edge a sample past the source's right edge: those
    // samples are dropped, and the gather covers exactly the samples read.
    int32_t count = std::min(static_cast<int32_t>(r.dw), destination.width - dx);
    const int64_t limit = (int64_t { source.Width() } - x0) * kOne;
    if (start >= limit)
        count = 0;
    else if (fx > 0)
        count = static_cast<int32_t>(std::min<int64_t>(count, (limit - 1 - start) / fx + 1));
    if (count < 1)
        return true;
    const int32_t span = static_cast<int32_t>(((start + (count - 1) * fx) >> 16) + 1);
    const bool skipEmpty = BltOpSkipsEmptySource(blit.op);
    constexpr bool kBits = Tile::kIsBits;
    auto* row = source.RowBuffer();
    const auto* gathered = row + (kBits ? x0 / 8 : x0);
    const int64_t bitStart = kBits ? start + int64_t { x0 % 8 } * kOne : start;
    const int32_t yEnd = static_cast<int32_t>(r.dy + r.dh);
    // An enlargement samples each source row for several destination rows
    // in turn: it is gathered once for them all.
    int32_t gatheredRow = -1;
    // The scaled row kernel makes each pixel from its own source and
    // destination pixels alone, whatever the op; a copy reads no
    // destination, so it keeps the plain path.
    const bool doubled = fx == kOne / 2 && fy == kOne / 2 && blit.op != BltOp::Copy;
    for (int32_t y = static_cast<int32_t>(r.dy); y < yEnd; ++y, sy16 += fy) {
        const int64_t sourceRow = (sy16 + smooth) / kOne;
        if (y < 0 || y >= destination.height || sourceRow >= source.Height())
            continue;
        const int32_t sr = static_cast<int32_t>(sourceRow);
        if (sr != gatheredRow) {
            if (skipEmpty && !source.RowHasTiles(x0, sr, span))
                continue;
            source.ReadRow(row, x0, sr, span);
            gatheredRow = sr;
        }
        // The next destination row from the same source row, at twice the
        // size: both are blended together.
        if constexpr (!kBits && sizeof(*row) == sizeof(uint32_t)) {
            if (doubled && y + 1 < yEnd && y + 1 < destination.height && (sy16 + fy + smooth) / kOne == sourceRow) {
                uint32_t* upper = destination.PixelPtr(dx, y);
                BlendDoubledRows(blit, gathered, upper, destination.PixelPtr(dx, y + 1), count, bitStart);
                for (int32_t k = 0; k < 2; ++k) {
                    dirty->AddPoint(dx, y + k);
                    dirty->AddPoint(static_cast<int32_t>(r.dx + r.dw + 1), y + k);
                }
                ++y;
                sy16 += fy;
                continue;
            }
        }
        RunSpan(kernel, blit, gathered, destination.PixelPtr(0, y), dx, count, bitStart, fx, kBits);
        dirty->AddPoint(dx, y);
        dirty->AddPoint(static_cast<int32_t>(r.dx + r.dw + 1), y);
    }
    return true;
}

TStretchBltRect Blocks(double dx, double dy, double dw, double dh, double sx, double sy, double sw, double sh)
{
    return { .sx = sx, .sy = sy, .sw = sw, .sh = sh, .dx = dx, .dy = dy, .dw = dw, .dh = dh };
}

} // namespace

bool BltTileScaled32(const TBltInfo32& blit, CImage32& destination, double dx, double dy, double dw, double dh,
    const CImageTile32& source, double sx, double sy, double sw, double sh)
{
    return BltTileScaled(blit, destination, Blocks(dx, dy, dw, dh, sx, sy, sw, sh), source, BltSpanScaled32);
}

bool BltTileScaled8(const TBltInfo32& blit, CImage32& destination, double dx, double dy, double dw, double dh,
    const CImageTile8& source, double sx, double sy, double sw, double sh)
{
    return BltTileScaled(blit, destination, Blocks(dx, dy, dw, dh, sx, sy, sw, sh), source, BltSpanScaled8To32);
}

bool BltTileScaled1(const TBltInfo32& blit, CImage32& destination, double dx, double dy, double dw, double dh,
    const CImageTile1& source, double sx, double sy, double sw, double sh)
{
    return BltTileScaled(blit, destination, Blocks(dx, dy, dw, dh, sx, sy, sw, sh), source, BltSpanScaled1To32);
}

} // namespace kiln
