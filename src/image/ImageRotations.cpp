#include "image/ImageRotations.h"

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "util/Progress.h"

#include <cstddef>

namespace kiln {

namespace {

enum class Turn { Clockwise, CounterClockwise, Half };

// Row y of the turned image from the unturned pixels src (w x h, rows of w
// pixels): one plain loop per turn, so the compiler keeps them tight.
template <class Pixel>
void TurnRow(Turn turn, const Pixel* src, int32_t w, int32_t h, Pixel* row, int32_t rowWidth, int32_t y)
{
    const size_t sw = static_cast<size_t>(w);
    switch (turn) {
    case Turn::Clockwise:
        // Pixel x of the row comes from column y, row H - 1 - x.
        for (int32_t x = 0; x < rowWidth; ++x)
            row[x] = src[static_cast<size_t>(h - 1 - x) * sw + y];
        break;
    case Turn::CounterClockwise:
        // Pixel x of the row comes from column W - 1 - y, row x.
        for (int32_t x = 0; x < rowWidth; ++x)
            row[x] = src[static_cast<size_t>(x) * sw + (w - 1 - y)];
        break;
    case Turn::Half: {
        const Pixel* from = src + static_cast<size_t>(h - 1 - y) * sw;
        for (int32_t x = 0; x < rowWidth; ++x)
            row[x] = from[w - 1 - x];
        break;
    }
    }
}

// The unturned image is kept in a copy (the caller's scratch image) while the
// image is rebuilt at its new size, so a stop request or a failed allocation
// can put it back whole instead of leaving a half-turned picture.
template <class Image> bool TurnImage(Image& image, Image& unturned, Turn turn, ProgressCallback progress)
{
    const int32_t w = image.width;
    const int32_t h = image.height;
    if (w == 0 || h == 0)
        return true;
    if (!unturned.Copy(image))
        return false;
    const bool quarter = turn != Turn::Half;
    if (!image.Resize(quarter ? h : w, quarter ? w : h)) {
        image.Copy(unturned);
        return false;
    }
    const auto* src = unturned.Data();
    auto* dst = image.Data();
    const int32_t rowWidth = image.width;
    const int32_t rows = image.height;
    for (int32_t y = 0; y < rows; ++y) {
        TurnRow(turn, src, w, h, dst + static_cast<size_t>(y) * rowWidth, rowWidth, y);
        if (!ReportProgress(progress, y, rows)) {
            image.Copy(unturned);
            return false;
        }
    }
    return true;
}

template <class Image> bool TurnImage(Image& image, Turn turn, ProgressCallback progress)
{
    Image unturned;
    return TurnImage(image, unturned, turn, progress);
}

} // namespace

bool Rotate90CW(CImage8& image, ProgressCallback progress)
{
    return TurnImage(image, Turn::Clockwise, progress);
}

bool Rotate90CCW(CImage8& image, ProgressCallback progress)
{
    return TurnImage(image, Turn::CounterClockwise, progress);
}

bool Rotate180(CImage8& image, ProgressCallback progress)
{
    return TurnImage(image, Turn::Half, progress);
}

bool RotateImage32Right90(CImage32& image, ProgressCallback progress)
{
    return TurnImage(image, Turn::Clockwise, progress);
}

bool RotateImage32Right90With(CImage32& image, CImage32& scratch, ProgressCallback progress)
{
    return TurnImage(image, scratch, Turn::Clockwise, progress);
}

bool RotateImage1Right90(CImage1& image, ProgressCallback progress)
{
    CImage1 scratch;
    return RotateImage1Right90With(image, scratch, progress);
}

// Bit by bit: a packed row holds eight pixels a byte, so the plain pixel loop
// of the other depths does not apply.
bool RotateImage1Right90With(CImage1& image, CImage1& scratch, ProgressCallback progress)
{
    const int32_t w = image.width;
    const int32_t h = image.height;
    if (w == 0 || h == 0)
        return true;
    if (!scratch.Copy(image))
        return false;
    if (!image.Resize(h, w)) {
        image.Copy(scratch);
        return false;
    }
    for (int32_t y = 0; y < w; ++y) {
        for (int32_t x = 0; x < h; ++x)
            image.SetPixelUnchecked(x, y, scratch.GetPixel(y, h - 1 - x));
        if (!ReportProgress(progress, y, w)) {
            image.Copy(scratch);
            return false;
        }
    }
    return true;
}

bool Rotate90CCW(CImage32& image, ProgressCallback progress)
{
    return TurnImage(image, Turn::CounterClockwise, progress);
}

bool Rotate180(CImage32& image, ProgressCallback progress)
{
    return TurnImage(image, Turn::Half, progress);
}

} // namespace kiln
