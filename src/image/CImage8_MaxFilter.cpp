#include "image/CImage8.h"

#include "util/Progress.h"

#include <algorithm>
#include <new>
#include <vector>

namespace kiln {

namespace {

// The largest of count values step apart from first, stopping at 255.
uint8_t Largest(const uint8_t* first, int32_t count, size_t step)
{
    uint8_t best = 0;
    for (int32_t i = 0; i < count && best != 255; ++i)
        best = std::max(best, first[static_cast<size_t>(i) * step]);
    return best;
}

} // namespace

bool CImage8::MaxFilter(int32_t radius, ProgressCallback progress)
{
    if (radius <= 0 || !m_pixels)
        return true;
    const int32_t w = width, h = height;
    const size_t stride = static_cast<size_t>(w);
    // Beyond the image's side a larger radius reaches nothing more.
    const int64_t r = std::min<int64_t>(radius, std::max(w, h));
    std::vector<uint8_t> rows;
    try {
        rows.resize(stride * static_cast<size_t>(h));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* row = m_pixels + static_cast<size_t>(y) * stride;
        uint8_t* out = rows.data() + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < w; ++x) {
            const int32_t from = static_cast<int32_t>(std::max<int64_t>(0, x - r));
            const int32_t to = static_cast<int32_t>(std::min<int64_t>(w - 1, x + r));
            out[x] = Largest(row + from, to - from + 1, 1);
        }
        if (!ReportProgressPercent(progress, 50.0 * y / h))
            return false;
    }
    for (int32_t y = 0; y < h; ++y) {
        const int32_t from = static_cast<int32_t>(std::max<int64_t>(0, y - r));
        const int32_t to = static_cast<int32_t>(std::min<int64_t>(h - 1, y + r));
        uint8_t* out = m_pixels + static_cast<size_t>(y) * stride;
        for (int32_t x = 0; x < w; ++x)
            out[x] = Largest(rows.data() + static_cast<size_t>(from) * stride + x, to - from + 1, stride);
        // The column pass writes the image itself, so a stop asked for now
        // would leave it half filtered: it runs to the end.
        ReportProgressPercent(progress, 50.0 + 50.0 * y / h);
    }
    return true;
}

} // namespace kiln
