#include "image/CImage8.h"

#include "image/MaskWindowPasses.h"
#include "util/Progress.h"

#include <algorithm>
#include <memory>
#include <new>

namespace kiln {

bool CImage8::MaxFilter(int32_t radius, ProgressCallback progress)
{
    using mask_window::TakeMax;
    using mask_window::Window;
    if (radius <= 0 || !m_pixels)
        return true;
    const auto w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    // Beyond the image's side a larger radius reaches nothing more.
    const size_t rx = std::min<size_t>(static_cast<size_t>(radius), w);
    const size_t ry = std::min<size_t>(static_cast<size_t>(radius), h);
    const size_t rowTotal = w + 2 * rx;
    // The column pass works in bands of rows, each read with the ry rows
    // above and below it: long enough that the overlap costs little.
    const size_t band = std::min(h, std::max<size_t>(128, 4 * ry));
    const size_t bandTotal = (band + 2 * ry) * w;
    // Outside the image counts as 0: the rows and columns are padded with
    // zeros, which never win a maximum. Only the pads need clearing.
    std::unique_ptr<uint8_t[]> row, rowSpare, rowSpare2, columns, spare, spare2;
    try {
        row = std::make_unique_for_overwrite<uint8_t[]>(rowTotal);
        rowSpare = std::make_unique_for_overwrite<uint8_t[]>(rowTotal);
        rowSpare2 = std::make_unique_for_overwrite<uint8_t[]>(rowTotal);
        columns = std::make_unique_for_overwrite<uint8_t[]>((h + 2 * ry) * w);
        spare = std::make_unique_for_overwrite<uint8_t[]>(bandTotal);
        spare2 = std::make_unique_for_overwrite<uint8_t[]>(bandTotal);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::fill_n(row.get(), rx, uint8_t { 0 });
    std::fill_n(row.get() + rx + w, rx, uint8_t { 0 });
    std::fill_n(columns.get(), ry * w, uint8_t { 0 });
    std::fill_n(columns.get() + (ry + h) * w, ry * w, uint8_t { 0 });
    const auto n = [](size_t r) { return static_cast<int32_t>(r); };
    for (size_t y = 0; y < h; ++y) {
        std::copy_n(m_pixels + y * w, w, row.get() + rx);
        Window<TakeMax>(row.get(), rowSpare.get(), rowSpare2.get(), columns.get() + (ry + y) * w, w, n(rx), 1);
        if (!ReportProgressPercent(progress, 50.0 * static_cast<double>(y) / static_cast<double>(h)))
            return false;
    }
    // The column pass writes the image itself, so a stop asked for now
    // would leave it half filtered: it runs to the end.
    for (size_t y0 = 0; y0 < h; y0 += band) {
        const size_t rows = std::min(band, h - y0);
        Window<TakeMax>(columns.get() + y0 * w, spare.get(), spare2.get(), m_pixels + y0 * w, rows * w, n(ry), w);
        for (size_t y = y0; y < y0 + rows; ++y)
            ReportProgressPercent(progress, 50.0 + 50.0 * static_cast<double>(y) / static_cast<double>(h));
    }
    return true;
}

} // namespace kiln
