#pragma once
#include <cstdint>

namespace kiln {

// Per-pixel kernels shared by the row operations and by single-pixel
// drawing. Each takes the four bytes of one destination pixel (blue, green,
// red, alpha), the four bytes of a source pixel or colour and a weight a in
// 0..255, and changes the destination in place; unless stated otherwise the
// destination alpha is kept. Divisions by 255 truncate.
//
// Where the program once had a plain and an MMX path with different
// results, the kernels give the MMX result: every x86-64 processor takes
// that path. They are inline because they run inside per-pixel loops.

namespace kernel_detail {

inline uint8_t* Bytes(void* p)
{
    return static_cast<uint8_t*>(p);
}
inline const uint8_t* Bytes(const void* p)
{
    return static_cast<const uint8_t*>(p);
}
inline int Min255(int v)
{
    return v > 255 ? 255 : v;
}
inline int Clamp255(int v)
{
    return v < 0 ? 0 : (v > 255 ? 255 : v);
}
inline bool IsWhiteRgb(const uint8_t* s)
{
    return s[0] == 255 && s[1] == 255 && s[2] == 255;
}
// The multiply factor of the white-keyed multiplies: the source channel
// raised towards 255 as the weight falls.
inline int ScaledMultiplyFactor(int s, int a)
{
    return Clamp255(s + 2 * (((255 - s) * (128 * (255 - a))) >> 16));
}

// The shared body of MultiplyOverAlpha and InverseOverAlpha: the plain
// composite o of source over destination, and the blended colour e(d, s, s1)
// that counts as far as the destination was covered (q); the alpha byte
// becomes the composite's.
template <typename Effect> inline void CompositeOverAlpha(uint8_t* d, const uint8_t* s, int a, Effect effect)
{
    const int dA = d[3];
    const int sw = s[3] * a;
    const int s1 = sw / 255;
    const int den = sw + 255 * dA - s1 * dA;
    if (den == 0)
        return;
    const int wd = dA * ((65025 - sw) / 255);
    const int oA = den / 255;
    const int q = oA * dA / 255;
    for (int k = 0; k < 3; ++k) {
        const int o = (d[k] * wd + s[k] * sw) / den;
        const int e = effect(d[k], s[k], s1);
        d[k] = static_cast<uint8_t>((e * q + (255 - q) * o) / 255);
    }
    d[3] = static_cast<uint8_t>(oA);
}

// The frame of the kernels weighted by t = a * sA / 255: t = 0 (and, when
// asked, a white source) changes nothing; otherwise each colour channel
// becomes f(s, d, t).
template <typename F> inline void ApplyAlphaWeighted(void* dst, const void* src, int a, bool skipWhite, F f)
{
    uint8_t* d = Bytes(dst);
    const uint8_t* s = Bytes(src);
    const int t = a * s[3] / 255;
    if (t == 0 || (skipWhite && IsWhiteRgb(s)))
        return;
    for (int k = 0; k < 3; ++k)
        d[k] = static_cast<uint8_t>(f(s[k], d[k], t));
}

} // namespace kernel_detail

// c = (s * (a + 1) + d * (255 - a)) >> 8. Weight 0 still pulls the colour
// down by one step (255 over 0 gives 254); 255 copies the source colour.
inline void BlendRgbConst(void* dst, const void* src, int a)
{
    uint8_t* d = kernel_detail::Bytes(dst);
    const uint8_t* s = kernel_detail::Bytes(src);
    for (int k = 0; k < 3; ++k)
        d[k] = static_cast<uint8_t>((s[k] * (a + 1) + d[k] * (255 - a)) >> 8);
}

// c = min(255, d + ((s * a) >> 8)).
inline void AddRgbConst(void* dst, const void* src, int a)
{
    uint8_t* d = kernel_detail::Bytes(dst);
    const uint8_t* s = kernel_detail::Bytes(src);
    for (int k = 0; k < 3; ++k)
        d[k] = static_cast<uint8_t>(kernel_detail::Min255(d[k] + ((s[k] * a) >> 8)));
}

// c = max(0, d - ((s * a) >> 8)).
inline void SubRgbConst(void* dst, const void* src, int a)
{
    uint8_t* d = kernel_detail::Bytes(dst);
    const uint8_t* s = kernel_detail::Bytes(src);
    for (int k = 0; k < 3; ++k) {
        const int v = d[k] - ((s[k] * a) >> 8);
        d[k] = static_cast<uint8_t>(v < 0 ? 0 : v);
    }
}

// Multiplies by the source colour faded towards white by 255 - a; a white
// source changes nothing.
inline void MultiplyRgbConst(void* dst, const void* src, int a)
{
    uint8_t* d = kernel_detail::Bytes(dst);
    const uint8_t* s = kernel_detail::Bytes(src);
    if (kernel_detail::IsWhiteRgb(s))
        return;
    for (int k = 0; k < 3; ++k)
        d[k] = static_cast<uint8_t>((kernel_detail::ScaledMultiplyFactor(s[k], a) * d[k]) >> 8);
}

// Mixes by t = a * sA / 255; t = 0 changes nothing.
inline void BlendPixel(void* dst, const void* src, int a)
{
    kernel_detail::ApplyAlphaWeighted(
        dst, src, a, false, [](int s, int d, int t) { return (s * (t + 1) + d * (255 - t)) >> 8; });
}

// c = min(255, d + ((s * t) >> 8)) with t = a * sA / 255.
inline void AddRgbAlpha(void* dst, const void* src, int a)
{
    kernel_detail::ApplyAlphaWeighted(
        dst, src, a, false, [](int s, int d, int t) { return kernel_detail::Min255(d + ((s * t) >> 8)); });
}

// Multiplies by the source colour mixed with white by t = a * sA / 255; a
// white source or t = 0 changes nothing.
inline void MultiplyRgbAlpha(void* dst, const void* src, int a)
{
    kernel_detail::ApplyAlphaWeighted(dst, src, a, true, [](int s, int d, int t) {
        const int v = s * (t + 1) + 255 * (255 - t) + 2;
        const int m = kernel_detail::Min255((v + (v >> 8)) >> 8);
        const int w = m * d + 2;
        return (w + (w >> 8)) >> 8;
    });
}

// Source over destination with both alphas honoured: the new alpha is the
// union of the two coverages. Channels already equal are not rewritten, so a
// source of the destination's own colour never drifts.
inline void BlendOver(void* dst, const void* src, int a)
{
    uint8_t* d = kernel_detail::Bytes(dst);
    const uint8_t* s = kernel_detail::Bytes(src);
    const int sw = s[3] * a;
    const int sa = sw / 255;
    const int den = sw + 255 * d[3] - sa * d[3];
    if (den == 0)
        return;
    const int wd = (255 - sa) * d[3];
    for (int k = 0; k < 3; ++k) {
        if (s[k] != d[k])
            d[k] = static_cast<uint8_t>((d[k] * wd + s[k] * sw) / den);
    }
    d[3] = static_cast<uint8_t>(den / 255);
}

// The pixel every line and outline is made of (CImage32::PaintPixel): a
// clear pixel takes the colour (its alpha scaled by opacity + 1 over 256
// below full opacity), an opaque colour at full opacity replaces, an
// opaque pixel is mixed by BlendPixel and any other by BlendOver.
inline void PaintPixelOn(uint32_t* d, uint32_t colour, uint8_t opacity)
{
    const uint32_t dA = *d >> 24;
    const uint32_t cA = colour >> 24;
    if (dA == 0) {
        *d = opacity == 255 ? colour : (colour & 0x00ffffffu) | (((cA * (opacity + 1u)) >> 8) << 24);
    } else if (cA == 255 && opacity == 255) {
        *d = colour;
    } else if (dA == 255) {
        BlendPixel(d, &colour, opacity);
    } else {
        BlendOver(d, &colour, opacity);
    }
}

// Paints the source over the destination honouring both alphas: an opaque
// source at full weight replaces the pixel, a clear pixel takes the source
// colour with alpha a * sA / 255, an opaque one is mixed by BlendPixel and
// any other composited by BlendOver.
inline void PaintOver(void* dst, const void* src, int a)
{
    uint8_t* d = kernel_detail::Bytes(dst);
    const uint8_t* s = kernel_detail::Bytes(src);
    if (s[3] == 255 && a == 255) {
        for (int k = 0; k < 4; ++k)
            d[k] = s[k];
    } else if (d[3] == 0) {
        for (int k = 0; k < 3; ++k)
            d[k] = s[k];
        d[3] = static_cast<uint8_t>(a * s[3] / 255);
    } else if (d[3] == 255) {
        BlendPixel(dst, src, a);
    } else {
        BlendOver(dst, src, a);
    }
}

// Multiply onto a destination that has alpha: the multiplied colour counts
// as far as the destination was covered, the plain composite elsewhere.
inline void MultiplyOverAlpha(void* dst, const void* src, int a)
{
    kernel_detail::CompositeOverAlpha(kernel_detail::Bytes(dst), kernel_detail::Bytes(src), a,
        [](int d, int s, int s1) { return d * ((255 * (255 - s1) + s * s1) / 255) / 255; });
}

// Inverse onto a destination that has alpha, weighted like
// MultiplyOverAlpha. The step may be negative; it truncates toward zero.
inline void InverseOverAlpha(void* dst, const void* src, int a)
{
    kernel_detail::CompositeOverAlpha(kernel_detail::Bytes(dst), kernel_detail::Bytes(src), a,
        [](int d, int s, int s1) { return d + (s1 * (255 - s) / 255) * (255 - 2 * d) / 255; });
}

// c = (s * a + d * (255 - a)) / 255; 0 changes nothing, 255 copies.
inline void BlendRgbConstExact(void* dst, const void* src, int a)
{
    uint8_t* d = kernel_detail::Bytes(dst);
    const uint8_t* s = kernel_detail::Bytes(src);
    if (a == 0)
        return;
    for (int k = 0; k < 3; ++k)
        d[k] = a == 255 ? s[k] : static_cast<uint8_t>((s[k] * a + d[k] * (255 - a)) / 255);
}

// Exact mix by f = sA * a / 255.
inline void BlendRgbAlphaExact(void* dst, const void* src, int a)
{
    uint8_t* d = kernel_detail::Bytes(dst);
    const uint8_t* s = kernel_detail::Bytes(src);
    if (a == 0 || s[3] == 0)
        return;
    const bool copy = s[3] == 255 && a == 255;
    const int f = s[3] * a / 255;
    for (int k = 0; k < 3; ++k)
        d[k] = copy ? s[k] : static_cast<uint8_t>(((255 - f) * d[k] + s[k] * f) / 255);
}

// 8-bit mix: 0 changes nothing, 255 copies, otherwise (s*a + (255-a)*d)/255.
inline void Blend8(uint8_t* d, const uint8_t* s, int a)
{
    if (a == 0)
        return;
    *d = a == 255 ? *s : static_cast<uint8_t>((*s * a + (255 - a) * *d) / 255);
}

inline void AddSat8(uint8_t* d, const uint8_t* s, int a)
{
    *d = static_cast<uint8_t>(kernel_detail::Min255(*d + a * *s / 255));
}

inline void SubSat8(uint8_t* d, const uint8_t* s, int a)
{
    const int v = *d - a * *s / 255;
    *d = static_cast<uint8_t>(v < 0 ? 0 : v);
}

// Alpha-weighted mean of the 2 x 2 block at p (stride in pixels): colour
// from the covered pixels only, alpha the plain mean; 0 when all are clear.
uint32_t AverageRgba2x2(const uint32_t* p, int stride);

// Plain mean of the 2 x 2 block at p, truncated.
uint8_t AverageGray2x2(const uint8_t* p, int stride);

} // namespace kiln
