#include "image/CImage8.h"

#include "image/MaskWindowPasses.h"
#include "image/RowOpsIsa.h"
#include "util/Progress.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace kiln {

namespace {

// The window passes built for the baseline processor and, taken when the
// processor has it, for AVX2; both give the same bytes.
[[gnu::flatten]] void WindowBaseline(
    const uint8_t* in, uint8_t* spare, uint8_t* spare2, uint8_t* out, size_t count, int32_t n, size_t step)
{
    mask_window::Window<mask_window::TakeMax>(in, spare, spare2, out, count, n, step);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::flatten, gnu::target("avx2")]] void WindowAvx2(
    const uint8_t* in, uint8_t* spare, uint8_t* spare2, uint8_t* out, size_t count, int32_t n, size_t step)
{
    mask_window::Window<mask_window::TakeMax>(in, spare, spare2, out, count, n, step);
}
#endif

void Window(const uint8_t* in, uint8_t* spare, uint8_t* spare2, uint8_t* out, size_t count, int32_t n, size_t step)
{
#if defined(__x86_64__) || defined(__i386__)
    if (RowOpsUseAvx2()) {
        WindowAvx2(in, spare, spare2, out, count, n, step);
        return;
    }
#endif
    WindowBaseline(in, spare, spare2, out, count, n, step);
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
    const size_t rowTotal = w + 2 * rx;
    // Bands of rows, each filtered along its rows into a buffer holding it
    // with the ry rows above and below, then along columns back into the
    // image: the buffer stays in the cache. The rows a band shares with
    // the next are kept from it, since the image's own rows above have
    // been written by then; the rows below are still the image's.
    const size_t band = std::min(h, std::max<size_t>(64, 4 * ry));
    const size_t bandTotal = (band + 2 * ry) * w;
    // Outside the image counts as 0: the rows and columns are padded with
    // zeros, which never win a maximum. Only the pads need clearing.
    std::unique_ptr<uint8_t[]> row, rowSpare, rowSpare2, rows, spare, spare2;
    try {
        row = std::make_unique_for_overwrite<uint8_t[]>(rowTotal);
        rowSpare = std::make_unique_for_overwrite<uint8_t[]>(rowTotal);
        rowSpare2 = std::make_unique_for_overwrite<uint8_t[]>(rowTotal);
        rows = std::make_unique_for_overwrite<uint8_t[]>(bandTotal);
        spare = std::make_unique_for_overwrite<uint8_t[]>(bandTotal);
        spare2 = std::make_unique_for_overwrite<uint8_t[]>(bandTotal);
    } catch (const std::bad_alloc&) {
        return false;
    }
    std::fill_n(row.get(), rx, uint8_t { 0 });
    std::fill_n(row.get() + rx + w, rx, uint8_t { 0 });
    const auto n = [](size_t r) { return static_cast<int32_t>(r); };
    // Buffer row j holds image row y0 - ry + j filtered along x (zeros
    // outside the image); rows up to `ready` (exclusive, in image rows)
    // are filled.
    size_t ready = 0;
    // Rows done by either pass, for progress.
    size_t passed = 0;
    const auto percent = [&] { return 50.0 * static_cast<double>(passed) / static_cast<double>(h); };
    std::fill_n(rows.get(), ry * w, uint8_t { 0 });
    for (size_t y0 = 0; y0 < h; y0 += band) {
        const size_t count = std::min(band, h - y0);
        if (y0 > 0) {
            // The previous band's last 2 ry rows are this band's first.
            std::memmove(rows.get(), rows.get() + band * w, 2 * ry * w);
        }
        const size_t end = y0 + count + ry;
        for (size_t y = ready; y < end; ++y) {
            uint8_t* to = rows.get() + (y + ry - y0) * w;
            if (y >= h) {
                std::fill_n(to, w, uint8_t { 0 });
                continue;
            }
            const uint8_t* from = m_pixels + y * w;
            if (w > 2 * rx) {
                // The windows inside the row read the image itself; the rx
                // at each end, cut by the border, are running maxima.
                Window(from, rowSpare.get(), rowSpare2.get(), to + rx, w - 2 * rx, n(rx), 1);
                uint8_t left = 0, right = 0;
                for (size_t x = 0; x < rx; ++x) {
                    left = std::max(left, from[x]);
                    right = std::max(right, from[w - 1 - x]);
                }
                for (size_t x = 0; x < rx; ++x) {
                    left = std::max(left, from[x + rx]);
                    right = std::max(right, from[w - 1 - x - rx]);
                    to[x] = left;
                    to[w - 1 - x] = right;
                }
            } else {
                std::copy_n(from, w, row.get() + rx);
                Window(row.get(), rowSpare.get(), rowSpare2.get(), to, w, n(rx), 1);
            }
            // Until the first band is written back, a stop leaves the
            // image as it was.
            if (!ReportProgressPercent(progress, percent()) && y0 == 0)
                return false;
            ++passed;
        }
        ready = end;
        Window(rows.get(), spare.get(), spare2.get(), m_pixels + y0 * w, count * w, n(ry), w);
        for (size_t y = y0; y < y0 + count; ++y) {
            ReportProgressPercent(progress, percent());
            ++passed;
        }
    }
    return true;
}

} // namespace kiln
