#pragma once
#include <array>
#include <cstdint>

namespace kiln {

class CImage32;
class CImage8;

// Colour histograms of images and their drawing, for the levels dialog and
// the per-layer histograms of the document. A histogram is 256 counts that
// the caller owns and clears; counting only adds to it.
using Histogram = std::array<uint32_t, 256>;

// Every pixel whose alpha is not 0 adds one to histogram[R], [G] and [B].
void CountHistogramRGB(Histogram& histogram, const CImage32& image);
// Every pixel whose alpha is not 0 adds one to r[R], g[G] and b[B].
void CountHistogramChannels(Histogram& r, Histogram& g, Histogram& b, const CImage32& image);
// Every pixel value v adds one to histogram[v].
void CountHistogram8(Histogram& histogram, const CImage8& image);

// Bars in colour on white, the largest count scale x the image height; the
// columns of bins outside low..high are greyed. A bar covers at least the
// bottom pixel.
void DrawHistogram(
    const Histogram& histogram, CImage32& image, double scale, uint32_t colour, int32_t low, int32_t high);
// Red, green and blue bars added over each other on dark grey, scaled
// together by their largest count; greyed outside low..high.
void DrawHistogramChannels(const Histogram& r, const Histogram& g, const Histogram& b, CImage32& image, double scale,
    int32_t low, int32_t high);

} // namespace kiln
