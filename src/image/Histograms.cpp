/*
 * Counts pixel values into 256-bin tables and draws such tables as bar charts. Counting only adds
 * to the caller's tables, so several images can be summed. Both drawings map each column to a bin,
 * scale its count against the largest one, and tint columns outside the chosen range after their
 * bars, so the tint lies over them.
 */
#include "image/Histograms.h"

#include "image/CImage32.h"
#include "image/CImage8.h"
#include "util/SafeTrunc.h"

#include <algorithm>
#include <cstddef>

namespace kiln {

namespace {

constexpr uint32_t kGreyColumn = 0xffa0a0a0;
constexpr uint8_t kGreyOpacity = 64;
constexpr uint8_t kChannelOpacity = 162;

size_t PixelCount(const CImageBase& image)
{
    // Widening each side first keeps the product from overflowing 32 bits.
    return static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
}

double LargestCount(const Histogram& h)
{
    return *std::max_element(h.begin(), h.end());
}

// The bin shown in column x of a histogram drawn width columns wide.
int ColumnBin(int32_t x, int32_t width)
{
    // With width 100, column 50 gives bin 128 and column 99 gives bin 253. Since x stays below
    // width, the result stays below 256; narrow images skip bins and wide ones repeat them.
    return static_cast<int>(static_cast<double>(x) / width * 256.0);
}

// Bar height in pixels. The drawing loops run over it, so a huge or broken
// scale is held to the image height rather than looping (or converting)
// beyond it.
int32_t BarHeight(uint32_t count, double max, int32_t height, double scale)
{
    // Callers must rule out max = 0 first. A count of 50 with max 200, height 100 and scale 1
    // gives 25.
    return ClampedTrunc(count / max * height * scale, 0, height);
}

void GreyColumnOutside(CImage32& image, int32_t x, int bin, int32_t low, int32_t high)
{
    if (bin < low || bin > high)
        image.PaintVLine(x, 0, image.height, kGreyColumn, kGreyOpacity);
}

} // namespace

void CountHistogramChannels(Histogram& r, Histogram& g, Histogram& b, const CImage32& image)
{
    // The three tables may be one and the same, in which case a pixel adds three to it.
    const uint32_t* p = image.Data();
    const size_t n = PixelCount(image);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t v = p[i];
        if ((v >> 24) == 0)
            continue;
        ++r[(v >> 16) & 0xff];
        ++g[(v >> 8) & 0xff];
        ++b[v & 0xff];
    }
}

void CountHistogramRGB(Histogram& histogram, const CImage32& image)
{
    // The three channels counted into one table.
    CountHistogramChannels(histogram, histogram, histogram, image);
}

void CountHistogram8(Histogram& histogram, const CImage8& image)
{
    const uint8_t* p = image.Data();
    const size_t n = PixelCount(image);
    for (size_t i = 0; i < n; ++i)
        ++histogram[p[i]];
}

void DrawHistogram(
    const Histogram& histogram, CImage32& image, double scale, uint32_t colour, int32_t low, int32_t high)
{
    const double max = LargestCount(histogram);
    image.Fill(0xffffffff);
    const int32_t w = image.width;
    const int32_t h = image.height;
    for (int32_t x = 0; x < w; ++x) {
        const int bin = ColumnBin(x, w);
        // An empty histogram gets no bars, but its columns are still tinted.
        if (max != 0.0) {
            const int32_t n = BarHeight(histogram[bin], max, h, scale);
            image.PaintVLine(x, h - 1, h - 1 - n, colour, 255);
        }
        GreyColumnOutside(image, x, bin, low, high);
    }
}

void DrawHistogramChannels(const Histogram& r, const Histogram& g, const Histogram& b, CImage32& image, double scale,
    int32_t low, int32_t high)
{
    const Histogram* channels[3] = { &r, &g, &b };
    constexpr uint32_t kColours[3] = { 0xffff0000, 0xff00ff00, 0xff0000ff };
    // One shared maximum keeps the heights of the three channels comparable.
    const double max = std::max({ LargestCount(r), LargestCount(g), LargestCount(b) });
    image.Fill(0xff404040);
    const int32_t w = image.width;
    const int32_t h = image.height;
    for (int32_t x = 0; x < w; ++x) {
        const int bin = ColumnBin(x, w);
        if (max != 0.0) {
            for (int c = 0; c < 3; ++c) {
                const int32_t n = BarHeight((*channels[c])[bin], max, h, scale);
                // A height of 0 adds no pixel here, unlike the single histogram's bar.
                for (int32_t k = 0; k < n; ++k)
                    image.AddPixel(x, h - 1 - k, kColours[c], kChannelOpacity);
            }
        }
        GreyColumnOutside(image, x, bin, low, high);
    }
}

} // namespace kiln
