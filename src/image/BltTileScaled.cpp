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
