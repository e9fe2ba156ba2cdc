#include "image/CImage8.h"

#include "util/Progress.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>

namespace kiln {

namespace {

// dst[i] = max(src[i], src[i + s]) for i in 0 .. n - 1: one doubling step
// of a sliding maximum, over bytes or over whole rows of them.
void MaxShifted(uint8_t* __restrict dst, const uint8_t* __restrict src, size_t n, size_t s)
{
    for (size_t i = 0; i < n; ++i)
        dst[i] = std::max(src[i], src[i + s]);
}

void MaxOf(uint8_t* __restrict out, const uint8_t* __restrict a, const uint8_t* __restrict b, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        out[i] = std::max(a[i], b[i]);
}

// The maxima of every window of `window` consecutive cells of a sequence of
// `count + window - 1` cells, each cell `lanes` bytes wide, in O(log window)
// passes: after the doublings a cell holds the maximum of the `span` cells
// from it, and two such runs cover any window. The result is left in
// `work`, cell i the window from cell i; `cells` is destroyed.
// Returns the span, so that window i is max(work[i], work[i + window - span]).
size_t Doublings(uint8_t*& cells, uint8_t*& work, size_t total, size_t window, size_t lanes)
{
    size_t span = 1;
    while (span * 2 <= window) {
        MaxShifted(work, cells, (total - span) * lanes, span * lanes);
        std::swap(cells, work);
        span *= 2;
    }
    std::swap(cells, work);
    return span;
}

} // namespace

bool CImage8::MaxFilter(int32_t radius, ProgressCallback progress)
{
    if (radius <= 0 || !m_pixels)
        return true;
    const auto w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    // Beyond the image's side a larger radius reaches nothing more.
    const size_t rx = std::min<size_t>(static_cast<size_t>(radius), w);
    const size_t ry = std::min<size_t>(static_cast<size_t>(radius), h);
    const size_t rowTotal = w + 2 * rx, columnTotal = h + 2 * ry;
    // Outside the image counts as 0: the rows and columns are padded with
    // zeros, which never win a maximum. Only the pads need clearing.
    std::unique_ptr<uint8_t[]> buffers[4];
    try {
        buffers[0] = std::make_unique_for_overwrite<uint8_t[]>(rowTotal);
        buffers[1] = std::make_unique_for_overwrite<uint8_t[]>(rowTotal);
        buffers[2] = std::make_unique_for_overwrite<uint8_t[]>(columnTotal * w);
        buffers[3] = std::make_unique_for_overwrite<uint8_t[]>(columnTotal * w);
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint8_t* columns = buffers[2].get();
    uint8_t* columnWork = buffers[3].get();
    std::fill_n(columns, ry * w, uint8_t { 0 });
    std::fill_n(columns + (ry + h) * w, ry * w, uint8_t { 0 });
    for (size_t y = 0; y < h; ++y) {
        uint8_t* row = buffers[0].get();
        uint8_t* rowWork = buffers[1].get();
        std::fill_n(row, rx, uint8_t { 0 });
        std::copy_n(m_pixels + y * w, w, row + rx);
        std::fill_n(row + rx + w, rx, uint8_t { 0 });
        const size_t span = Doublings(row, rowWork, rowTotal, 2 * rx + 1, 1);
        MaxOf(columns + (ry + y) * w, rowWork, rowWork + (2 * rx + 1 - span), w);
        if (!ReportProgressPercent(progress, 50.0 * static_cast<double>(y) / static_cast<double>(h)))
            return false;
    }
    // The column pass writes the image itself, so a stop asked for now
    // would leave it half filtered: it runs to the end.
    const size_t span = Doublings(columns, columnWork, columnTotal, 2 * ry + 1, w);
    const size_t lower = (2 * ry + 1 - span) * w;
    for (size_t y = 0; y < h; ++y) {
        MaxOf(m_pixels + y * w, columnWork + y * w, columnWork + y * w + lower, w);
        ReportProgressPercent(progress, 50.0 + 50.0 * static_cast<double>(y) / static_cast<double>(h));
    }
    return true;
}

} // namespace kiln
