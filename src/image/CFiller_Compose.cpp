#include "image/CFiller.h"

#include <cmath>
#include <cstdlib>

#include "image/ClampedTrunc.h"
#include "image/PixelKernels.h"
#include "image/TextureSampling.h"

// The per-pixel side of fill styles: the gradient parameter t (0..255) of
// each shape and wrap, and the composition of the layers over a run of
// pixels. A run is worked layer by layer in chunks, so each layer's inner
// loop is a plain loop over a small buffer.

namespace kiln {

namespace {

constexpr int32_t kChunk = 256;

// Linear shape: 256 steps per unit of the parameter, in 64 bits so that far
// pixels and far start points cannot overflow.
void LinearT(const TFillerGradient& g, int64_t x, int32_t y, int32_t n, uint8_t* t)
{
    const int64_t rowPart = static_cast<int64_t>(y) * g.B + g.C;
    const int64_t A = g.A;
    switch (g.wrap) {
    case 0:
        for (int32_t i = 0; i < n; ++i) {
            const int64_t v = ((static_cast<int64_t>(x) + i) * A + rowPart) >> 8;
            t[i] = static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
        }
        break;
    case 1:
        for (int32_t i = 0; i < n; ++i)
            t[i] = static_cast<uint8_t>((((static_cast<int64_t>(x) + i) * A + rowPart) >> 8) & 255);
        break;
    default:
        for (int32_t i = 0; i < n; ++i) {
            const int64_t v = ((static_cast<int64_t>(x) + i) * A + rowPart) >> 8;
            const int64_t m = v < 0 ? -v : v;
            const int64_t u = m & 255;
            t[i] = static_cast<uint8_t>(((m >> 8) & 1) ? 255 - u : u);
        }
        break;
    }
}

// Distances in whole pixels far beyond any page; their squares and sums stay
// inside int64.
constexpr int32_t kMaxDistance = 1 << 30;

// Clamped radial shape: follows the squared distance, t = 255 d^2 / R^2,
// which needs no square root.
void RadialClampT(const TFillerGradient& g, int64_t x, int32_t y, int32_t n, uint8_t* t)
{
    const int64_t dy = ClampedTruncTo<int32_t>(y - g.ty0, -kMaxDistance, kMaxDistance);
    const int64_t dy2 = dy * dy;
    const int64_t sq = g.squaredLength;
    for (int32_t i = 0; i < n; ++i) {
        const int64_t dx = ClampedTruncTo<int32_t>((static_cast<double>(x) + i) - g.tx0, -kMaxDistance, kMaxDistance);
        const int64_t d2 = dx * dx + dy2;
        if (d2 >= sq)
            t[i] = 255;
        else if (d2 <= INT64_MAX / 255)
            t[i] = static_cast<uint8_t>(d2 * 255 / sq);
        else
            t[i] = static_cast<uint8_t>(static_cast<double>(d2) * 255.0 / static_cast<double>(sq));
    }
}

// Repeated or mirrored radial shape: 255 steps per radius.
void RadialWrapT(const TFillerGradient& g, int64_t x, int32_t y, int32_t n, uint8_t* t)
{
    if (g.length == 0.0) {
        for (int32_t i = 0; i < n; ++i)
            t[i] = 0;
        return;
    }
    const double dy = y - g.ty0;
    const double k = 255.0 / g.length;
    const bool mirror = g.wrap != 1;
    for (int32_t i = 0; i < n; ++i) {
        const double dx = (static_cast<double>(x) + i) - g.tx0;
        const int64_t v = ClampedTruncTo<int64_t>(std::sqrt(dx * dx + dy * dy) * k, 0, int64_t { 1 } << 52);
        const int64_t u = v & 255;
        t[i] = static_cast<uint8_t>(mirror && ((v >> 8) & 1) ? 255 - u : u);
    }
}

void GradientT(const TFillerGradient& g, int64_t x, int32_t y, int32_t n, uint8_t* t)
{
    if (g.grad == 0) {
        LinearT(g, x, y, n, t);
        return;
    }
    if (g.wrap == 0)
        RadialClampT(g, x, y, n, t);
    else
        RadialWrapT(g, x, y, n, t);
    if (g.grad == 2) {
        for (int32_t i = 0; i < n; ++i)
            t[i] = static_cast<uint8_t>(255 - t[i]);
    }
}

// (x, y) relative to the style's origin.
void TextureColours(const CFillerTextureInfo& tex, int64_t x, int64_t y, int32_t n, uint32_t* out)
{
    const CImage32& image = *tex.levelImage;
    const int64_t Y = y * tex.stepY;
    int64_t X = x * tex.stepX;
    if (tex.bilinear) {
        for (int32_t i = 0; i < n; ++i, X += tex.stepX)
            out[i] = SampleWrapBilinear32(image, X, Y);
    } else {
        for (int32_t i = 0; i < n; ++i, X += tex.stepX)
            out[i] = SampleWrapNearest32(image, X, Y);
    }
}

} // namespace

template <CFiller::Compose mode> void CFiller::ComposeRun(int32_t x, int32_t y, int32_t count, uint32_t* out) const
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = baseColor;
    uint8_t t[kChunk];
    uint32_t texels[kChunk];
    for (int32_t li = 0; li < layers.GetCount(); ++li) {
        const CFillerInfo& layer = *layers.Get(li);
        if (mode == Compose::Render && !layer.visible)
            continue;
        if (layer.type == CFillerInfo::kTypeGradient) {
            const TFillerGradient& g = layer.gradient;
            for (int32_t start = 0; start < count; start += kChunk) {
                const int32_t n = count - start < kChunk ? count - start : kChunk;
                uint32_t* px = out + start;
                GradientT(g, static_cast<int64_t>(x) + start, y, n, t);
                if (g.fill == 1) {
                    for (int32_t i = 0; i < n; ++i)
                        BlendOver(&px[i], &g.c0, 255 - t[i]);
                } else {
                    for (int32_t i = 0; i < n; ++i) {
                        px[i] = g.c0;
                        if (mode == Compose::Render)
                            BlendOver(&px[i], &g.c1, t[i]);
                        else
                            BlendRgbConst(&px[i], &g.c1, t[i]);
                    }
                }
            }
        } else if (layer.type == CFillerInfo::kTypeTexture) {
            const CFillerTextureInfo& tex = layer.texture;
            // A texture never placed, or one without pixels, has nothing to
            // give.
            if (!tex.levelImage || tex.levelImage->width < 1 || tex.levelImage->height < 1)
                continue;
            for (int32_t start = 0; start < count; start += kChunk) {
                const int32_t n = count - start < kChunk ? count - start : kChunk;
                TextureColours(
                    tex, static_cast<int64_t>(x) + start - originX, static_cast<int64_t>(y) - originY, n, texels);
                for (int32_t i = 0; i < n; ++i)
                    BlendOver(&out[start + i], &texels[i], tex.opacity);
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
