// Scaled blits of CImage32: nearest sampling in 16.16 fixed point, one
// source row per destination row handed to the scaled row operation.
#include "image/CImage32.h"

#include "image/RowOps.h"
#include "image/ScaledDrawClip.h"
#include "image/TBltInfo32.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kiln {

namespace {

constexpr int64_t kOne = 65536;
// Sampling a 1/128 pixel further along keeps a 2:1 reduction on the even
// columns despite the truncated step.
constexpr int64_t kSampleShift = 512;

int32_t Trunc32(double v)
{
    return static_cast<int32_t>(v);
}

// v in 16.16, saturated to the int32 range: a larger step leaves the source
// after one sample anyway.
int64_t Fixed(double v)
{
    const double f = std::trunc(v * static_cast<double>(kOne));
    return f >= 2147483647.0 ? 2147483647 : static_cast<int64_t>(f);
}

// How many of count samples pos, pos + step, ... stay left of the source's
// right edge (limit, in 16.16).
int32_t SamplesInside(int64_t pos, int64_t step, int32_t count, int64_t limit)
{
    if (pos >= limit)
        return 0;
    if (step <= 0)
        return count;
    const int64_t inside = (limit - 1 - pos) / step + 1;
    return static_cast<int32_t>(std::min<int64_t>(inside, count));
}

} // namespace

bool CImage32::StretchBltRect(const TBltInfo32* info, int32_t dx, int32_t dy, int32_t dw, int32_t dh,
    const CImage32& source, int32_t sx, int32_t sy, int32_t sw, int32_t sh)
{
    if (!m_pixels || !source.m_pixels)
        return false;
    TStretchBltRect r { .sx = double(sx),
        .sy = double(sy),
        .sw = double(sw),
        .sh = double(sh),
        .dx = double(dx),
        .dy = double(dy),
        .dw = double(dw),
        .dh = double(dh) };
    if (!ClipStretchBltRect(source.width, source.height, width, height, r))
        return false;
    const TBltInfo32 plainCopy;
    // A plain copy writes a row from its source row alone: an enlargement's
    // rows that sample the row before's source row copy that row instead.
    const bool plain = !info;
    if (!info)
        info = &plainCopy;
    const int64_t offset = info->sampleShift ? kSampleShift : 0;
    const int64_t stepX = Fixed(r.stepX);
    const int64_t stepY = Fixed(r.stepY);
    const int64_t fx = Fixed(r.sx) + offset;
    int64_t fy = Fixed(r.sy);
    // The clipped block lies inside the destination; the guards below only
    // catch what the rounding of the double clip may add at the far edges.
    const int32_t x0 = Trunc32(r.dx);
    const int32_t count = std::min(Trunc32(r.dw), width - x0);
    const int32_t columns = SamplesInside(fx, stepX, count, static_cast<int64_t>(source.width) * kOne);
    if (columns <= 0)
        return true;
    const int32_t yEnd = Trunc32(r.dy + r.dh);
    int64_t lastRow = -1;
    for (int32_t y = Trunc32(r.dy); y < yEnd; ++y, fy += stepY) {
        const int64_t row = (fy + offset) / kOne;
        if (y < 0 || y >= height || row >= source.height) {
            lastRow = -1;
            continue;
        }
        if (plain && row == lastRow)
            std::memcpy(At(x0, y), At(x0, y - 1), sizeof(uint32_t) * static_cast<size_t>(columns));
        else
            BltSpanScaled32(info, source.At(0, static_cast<int32_t>(row)), At(0, y), x0, columns,
                static_cast<int32_t>(fx), static_cast<int32_t>(stepX));
        lastRow = row;
    }
    return true;
}

bool CImage32::StretchBlt(
    const TBltInfo32* info, int32_t dx, int32_t dy, int32_t dw, int32_t dh, const CImage32& source)
{
    return StretchBltRect(info, dx, dy, dw, dh, source, 0, 0, source.width, source.height);
}

bool CImage32::StretchCopyRect(int32_t dx, int32_t dy, int32_t dw, int32_t dh, const CImage32& source)
{
    return StretchBlt(nullptr, dx, dy, dw, dh, source);
}

bool CImage32::StretchCopy(const CImage32& source)
{
    return StretchCopyRect(0, 0, width, height, source);
}

} // namespace kiln
