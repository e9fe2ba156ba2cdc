/*
 * Mirrors pixels inside the image's own buffer, with no second copy. The public functions only
 * choose a rectangle, the full image or one cut down by ClipToImage, and hand it to a template:
 * FlipRowsOf reverses each row, FlipColumnsOf swaps upper rows with lower ones. Neither template
 * checks bounds, so the rectangle must already lie inside the image.
 */
#include "image/ImageFlips.h"

#include <algorithm>

#include "image/CImage32.h"
#include "image/CImage8.h"
#include "util/NRECT.h"
#include "util/Progress.h"

namespace kiln {

namespace {

template <class Image> NRECT ClipToImage(const Image& image, int32_t x, int32_t y, int32_t w, int32_t h)
{
    NRECT clipped;
    clipped.Intersect(NRECT(x, y, w, h), NRECT(0, 0, image.width, image.height));
    return clipped;
}

template <class Image> bool FlipRowsOf(Image& image, const NRECT& r, ProgressCallback progress)
{
    for (int32_t line = 0; line < r.height; ++line) {
        // Rows lie image.width pixels apart even when r is narrower; the cast makes the
        // multiplication run in size_t.
        auto* row = image.Data() + static_cast<size_t>(r.y + line) * image.width + r.x;
        std::reverse(row, row + r.width);
        if (!ReportProgress(progress, line, r.height))
            return false;
    }
    return true;
}

// Swaps row pairs from the outside in: each swap is one line done.
template <class Image> bool FlipColumnsOf(Image& image, const NRECT& r, ProgressCallback progress)
{
    // Halving leaves the middle row of an odd height alone: 5 rows give 2 swaps, 0 with 4 and 1
    // with 3.
    for (int32_t line = 0; line < r.height / 2; ++line) {
        auto* top = image.Data() + static_cast<size_t>(r.y + line) * image.width + r.x;
        auto* bottom = image.Data() + static_cast<size_t>(r.y + r.height - 1 - line) * image.width + r.x;
        std::swap_ranges(top, top + r.width, bottom);
        if (!ReportProgress(progress, line, r.height / 2))
            return false;
    }
    return true;
}

} // namespace

bool FlipHorizontal(CImage32& image, ProgressCallback progress)
{
    return FlipRowsOf(image, NRECT(0, 0, image.width, image.height), progress);
}

bool FlipHorizontal(CImage8& image, ProgressCallback progress)
{
    return FlipRowsOf(image, NRECT(0, 0, image.width, image.height), progress);
}

bool FlipHorizontalRect(CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h, ProgressCallback progress)
{
    // Clipping comes first and so moves the mirror axis: x = -2, w = 6 on a wide image leaves
    // columns 0 to 3, and column 0 trades with column 3.
    return FlipRowsOf(image, ClipToImage(image, x, y, w, h), progress);
}

bool FlipHorizontalRect(CImage8& image, int32_t x, int32_t y, int32_t w, int32_t h, ProgressCallback progress)
{
    return FlipRowsOf(image, ClipToImage(image, x, y, w, h), progress);
}

bool FlipVertical(CImage32& image, ProgressCallback progress)
{
    return FlipColumnsOf(image, NRECT(0, 0, image.width, image.height), progress);
}

bool FlipVertical(CImage8& image, ProgressCallback progress)
{
    return FlipColumnsOf(image, NRECT(0, 0, image.width, image.height), progress);
}

bool FlipVerticalRect(CImage32& image, int32_t x, int32_t y, int32_t w, int32_t h, ProgressCallback progress)
{
    return FlipColumnsOf(image, ClipToImage(image, x, y, w, h), progress);
}

bool FlipVerticalRect(CImage8& image, int32_t x, int32_t y, int32_t w, int32_t h, ProgressCallback progress)
{
    return FlipColumnsOf(image, ClipToImage(image, x, y, w, h), progress);
}

} // namespace kiln
