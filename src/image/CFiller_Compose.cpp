#include "image/CFiller.h"

#include <cmath>
#include <cstdlib>

#include "image/PixelKernels.h"
#include "image/TextureSampling.h"
#include "util/SafeTrunc.h"

// The per-pixel side of fill styles: the gradient parameter t (0..255) of
// each shape and wrap, and the composition of the layers over a pixel or a
// run of pixels. Everything here is inline into two loops, so GetColor costs
// no more than its layers.

namespace kiln {

namespace {

// Linear shape: 256 steps per unit of the parameter, in 64 bits so that far
// pixels and far start points cannot overflow.
inline int LinearT(const TFillerGradient& g, int64_t x, int64_t y)
{
    const int64_t v = (x * g.A + y * g.B + g.C) >> 8;
    switch (g.wrap) {
    case 0:
        return v < 0 ? 0 : (v > 255 ? 255 : static_cast<int>(v));
    case 1:
        return static_cast<int>(v & 255);
    default: {
        const int64_t m = v < 0 ? -v : v;
        const int u = static_cast<int>(m & 255);
        return ((m >> 8) & 1) ? 255 - u : u;
    }
    }
}

// Distances in whole pixels far beyond any page; their squares and sums stay
// inside int64.
constexpr int32_t kMaxDistance = 1 << 30;

// Clamped radial shape: follows the squared distance, t = 255 d^2 / R^2,
// which needs no square root.
inline int RadialClampT(const TFillerGradient& g, int64_t x, int64_t y)
{
    const int64_t dx = ClampedTrunc<int32_t>(static_cast<double>(x) - g.tx0, -kMaxDistance, kMaxDistance);
    const int64_t dy = ClampedTrunc<int32_t>(static_cast<double>(y) - g.ty0, -kMaxDistance, kMaxDistance);
    const int64_t d2 = dx * dx + dy * dy;
    const int64_t sq = g.squaredLength;
    if (d2 >= sq)
        return 255;
    if (d2 <= INT64_MAX / 255)
        return static_cast<int>(d2 * 255 / sq);
    return static_cast<int>(static_cast<double>(d2) * 255.0 / static_cast<double>(sq));
}

// Repeated or mirrored radial shape: 255 steps per radius.
inline int RadialWrapT(const TFillerGradient& g, int64_t x, int64_t y)
{
    if (g.length == 0.0)
        return 0;
    const double dx = static_cast<double>(x) - g.tx0;
    const double dy = static_cast<double>(y) - g.ty0;
    const int64_t v = ClampedTrunc<int64_t>(std::sqrt(dx * dx + dy * dy) * 255.0 / g.length, 0, int64_t { 1 } << 52);
    const int u = static_cast<int>(v & 255);
    return (g.wrap != 1 && ((v >> 8) & 1)) ? 255 - u : u;
}

inline int GradientT(const TFillerGradient& g, int64_t x, int64_t y)
{
    if (g.grad == 0)
        return LinearT(g, x, y);
    const int t = g.wrap == 0 ? RadialClampT(g, x, y) : RadialWrapT(g, x, y);
    return g.grad == 2 ? 255 - t : t;
}

// (x, y) relative to the style's origin.
inline uint32_t TextureColour(const CFillerTextureInfo& tex, int64_t x, int64_t y)
{
    const int64_t X = x * tex.stepX;
    const int64_t Y = y * tex.stepY;
    return tex.bilinear ? SampleWrapBilinear32(*tex.levelImage, X, Y) : SampleWrapNearest32(*tex.levelImage, X, Y);
}

// BlendOver, with a short way for the common case of two opaque colours
// (the document reader makes gradient colours opaque): there its result is
// exactly (d * (255 - a) + s * a) / 255 per channel and alpha 255, which
// needs no division by a variable.
inline void MixOver(uint32_t* dst, const uint32_t* src, int a)
{
    const uint32_t d = *dst;
    const uint32_t s = *src;
    if ((d & s) < 0xFF000000u) {
        BlendOver(dst, src, a);
        return;
    }
    const uint32_t ia = static_cast<uint32_t>(255 - a);
    const uint32_t ua = static_cast<uint32_t>(a);
    uint32_t out = 0xFF000000u;
    for (int k = 0; k < 24; k += 8)
        out |= ((((d >> k) & 255) * ia + ((s >> k) & 255) * ua) / 255) << k;
    *dst = out;
}

// A texture never placed, or one without pixels, has nothing to give.
inline bool HasTexels(const CFillerTextureInfo& tex)
{
    return tex.levelImage && tex.levelImage->width > 0 && tex.levelImage->height > 0;
}

} // namespace

// Layer by layer over the run, so each layer's loop is a plain loop. The
// render form skips hidden layers and mixes "forebg" colours with their
// alpha; the preview form draws every layer and mixes the colour channels
// only.
template <CFiller::Compose mode> void CFiller::ComposeRun(int32_t x, int32_t y, int32_t count, uint32_t* out) const
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = baseColor;
    for (int32_t li = 0; li < layers.GetCount(); ++li) {
        const CFillerInfo& layer = *layers.Get(li);
        if (mode == Compose::Render && !layer.visible)
            continue;
        if (layer.type == CFillerInfo::kTypeGradient) {
            const TFillerGradient& g = layer.gradient;
            if (g.fill == 1) {
                for (int32_t i = 0; i < count; ++i)
                    MixOver(&out[i], &g.c0, 255 - GradientT(g, static_cast<int64_t>(x) + i, y));
            } else {
                for (int32_t i = 0; i < count; ++i) {
                    const int t = GradientT(g, static_cast<int64_t>(x) + i, y);
                    out[i] = g.c0;
                    if (mode == Compose::Render)
                        MixOver(&out[i], &g.c1, t);
                    else
                        BlendRgbConst(&out[i], &g.c1, t);
                }
            }
        } else if (layer.type == CFillerInfo::kTypeTexture && HasTexels(layer.texture)) {
            const int64_t tx = static_cast<int64_t>(x) - originX;
            const int64_t ty = static_cast<int64_t>(y) - originY;
            for (int32_t i = 0; i < count; ++i) {
                const uint32_t texel = TextureColour(layer.texture, tx + i, ty);
                MixOver(&out[i], &texel, layer.texture.opacity);
            }
        }
    }
}

uint32_t CFiller::GetColor(int32_t x, int32_t y) const
{
    uint32_t c;
    ComposeRun<Compose::Render>(x, y, 1, &c);
    return c;
}

void CFiller::GetColorRun(int32_t x, int32_t y, int32_t count, uint32_t* out) const
{
    if (out)
        ComposeRun<Compose::Render>(x, y, count, out);
}

bool CFiller::FillRow(uint32_t* row, int32_t y, int32_t firstX, int32_t count) const
{
    if (!row)
        return false;
    ComposeRun<Compose::Preview>(firstX, y, count, row);
    return true;
}

} // namespace kiln
