#include "image/RowOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

#include "image/AntialiasedSpan.h"
#include "image/BitRows.h"
#include "image/PixelKernels.h"
#include "image/RowBlocks.h"
#include "image/TFillInfo1.h"
#include "image/TFillInfo32.h"
#include "image/TFillInfo8.h"

namespace kiln {

namespace {

using row_blocks::kAlpha;
using row_blocks::kRgb;
using row_blocks::kRowBlock;
using row_blocks::Mask;
using row_blocks::MulDiv255;
using row_blocks::Select;
constexpr int32_t kMixBlock = 64;
constexpr int32_t kPixelBlock = 32;

// The C library's word fill: long runs take its store path that need not
// read the lines first.
void FillWords(uint32_t* d, int32_t count, uint32_t c)
{
    static_assert(sizeof(wchar_t) == sizeof(uint32_t));
    std::wmemset(reinterpret_cast<wchar_t*>(d), static_cast<wchar_t>(c), static_cast<size_t>(count));
}

// BlendRgbConst of colour c at weight a over the blocks of count pixels
// that are all opaque, byte by byte: (term + factor * d) >> 8 with term
// cc (a + 1) and factor 255 - a for the colours, term 0 and factor 256
// (unchanged) for alpha; all within 16 bits. Other pixels go to pixel(d).
template <typename Pixel> void MixOpaqueRun(uint32_t* d, int32_t count, uint32_t c, int a, Pixel pixel)
{
    int32_t i = 0;
    if (count >= kPixelBlock) {
        uint16_t term[4 * kPixelBlock], factor[4 * kPixelBlock];
        for (int32_t j = 0; j < 4 * kPixelBlock; ++j) {
            const int byte = j & 3;
            term[j] = static_cast<uint16_t>(byte == 3 ? 0 : ((c >> (8 * byte)) & 255) * static_cast<uint32_t>(a + 1));
            factor[j] = static_cast<uint16_t>(byte == 3 ? 256 : 255 - a);
        }
        for (; i + kPixelBlock <= count; i += kPixelBlock) {
            uint32_t* block = d + i;
            uint32_t all = kAlpha;
            for (int32_t j = 0; j < kPixelBlock; ++j)
                all &= block[j];
            if ((all & kAlpha) != kAlpha) {
                for (int32_t j = 0; j < kPixelBlock; ++j)
                    pixel(block[j]);
                continue;
            }
            uint8_t* b = reinterpret_cast<uint8_t*>(block);
            for (int32_t j = 0; j < 4 * kPixelBlock; ++j)
                b[j] = static_cast<uint8_t>(static_cast<uint16_t>(term[j] + factor[j] * b[j]) >> 8);
        }
    }
    for (; i < count; ++i)
        pixel(d[i]);
}

// PaintOver of s at weight a onto a block of pixels. Opaque blocks (the
// page under a vector object) mix by BlendPixel in byte lanes, clear blocks
// take the colours, mixed blocks go pixel by pixel.
void PaintOverBlock(const uint32_t* __restrict s, uint32_t* __restrict d, int a)
{
    uint32_t all = kAlpha, any = 0;
    for (int32_t j = 0; j < kRowBlock; ++j) {
        all &= d[j];
        any |= d[j];
    }
    const uint32_t ua = static_cast<uint32_t>(a);
    if ((all & kAlpha) == kAlpha) {
        uint16_t t[kRowBlock];
        uint32_t spread[kRowBlock], mixed[kRowBlock];
        for (int32_t j = 0; j < kRowBlock; ++j)
            t[j] = MulDiv255(ua, s[j] >> 24);
        row_blocks::SpreadWeights(t, spread);
        const uint8_t* sb = reinterpret_cast<const uint8_t*>(s);
        const uint8_t* db = reinterpret_cast<const uint8_t*>(d);
        const uint8_t* tb = reinterpret_cast<const uint8_t*>(spread);
        uint8_t* mb = reinterpret_cast<uint8_t*>(mixed);
        for (int32_t j = 0; j < 4 * kRowBlock; ++j) {
            const uint16_t w = tb[j];
            mb[j] = static_cast<uint8_t>(static_cast<uint16_t>(sb[j] * (w + 1) + db[j] * (255 - w)) >> 8);
        }
        for (int32_t j = 0; j < kRowBlock; ++j)
            d[j] = Select(Mask(t[j] == 0), d[j], kAlpha | (mixed[j] & kRgb));
        return;
    }
    if ((any & kAlpha) == 0) {
        for (int32_t j = 0; j < kRowBlock; ++j)
            d[j] = (s[j] & kRgb) | static_cast<uint32_t>(MulDiv255(ua, s[j] >> 24)) << 24;
        return;
    }
    for (int32_t j = 0; j < kRowBlock; ++j)
        PaintOver(&d[j], &s[j], a);
}

void PaintOverRunBody(uint32_t* row, const uint32_t* colours, int32_t count, int a)
{
    row_blocks::RunBlocks(colours, row, count, [a](const uint32_t* s, uint32_t* d) { PaintOverBlock(s, d, a); });
}

// At full opacity BlendOver lays a solid colour as it is (wd = 0), so a
// block of them, a gradient's, is a copy. A block that starts with another
// colour is not summed up: a texture's soft colours do not pay for it.
bool CopiedSolidBlock(const uint32_t* __restrict s, uint32_t* __restrict d, int a)
{
    if (a != 255 || (s[0] >> 24) != 255 || !row_blocks::CoverageOf<kRowBlock>(s).solid)
        return false;
    std::memcpy(d, s, sizeof(uint32_t) * kRowBlock);
    return true;
}

void BlendOverRunBody(uint32_t* row, const uint32_t* colours, int32_t count, int a)
{
    uint16_t weight[kRowBlock];
    for (uint16_t& w : weight)
        w = static_cast<uint16_t>(a);
    row_blocks::RunBlocks(colours, row, count, [&weight, a](const uint32_t* s, uint32_t* d) {
        if (CopiedSolidBlock(s, d, a))
            return;
        uint32_t out[kRowBlock];
        row_blocks::BlendOverBlock(s, weight, d, out);
        std::memcpy(d, out, sizeof(out));
    });
}

// The AVX-512 build's BlendOver: one pass of 16 pixels to a vector, which
// measured faster than the narrower builds' blocks.
void BlendOverRunFused(uint32_t* row, const uint32_t* colours, int32_t count, int a)
{
    const uint32_t ua = static_cast<uint32_t>(a);
    row_blocks::RunBlocks(colours, row, count, [ua, a](const uint32_t* s, uint32_t* d) {
        if (!CopiedSolidBlock(s, d, a))
            row_blocks::BlendOverFused<kRowBlock>(s, d, ua);
    });
}

void PaintRunBody(uint32_t* d, int32_t count, uint32_t c, int a)
{
    MixOpaqueRun(d, count, c, a, [c, a](uint32_t& p) { PaintSpanPixel(p, c, a, false); });
}

void PaintOverColourRunBody(uint32_t* d, int32_t count, uint32_t c, int a)
{
    const auto pixel = [c, a](uint32_t& p) { PaintOver(&p, &c, a); };
    // On an opaque pixel PaintOver is BlendPixel, which is BlendRgbConst at
    // the weight t = a * cA / 255, but for t = 0, which keeps the pixel.
    const int t = a * static_cast<int>(c >> 24) / 255;
    if (t == 0) {
        for (int32_t i = 0; i < count; ++i)
            pixel(d[i]);
        return;
    }
    MixOpaqueRun(d, count, c, t, pixel);
}

} // namespace

void PaintRun32(uint32_t* d, int32_t count, uint32_t c, int a)
{
    if (!d || count < 1)
        return;
    // An opaque colour at full opacity gives the colour itself over any
    // pixel: BlendRgbConst and BlendOver both copy it.
    if (a == 255 && (c & kAlpha) == kAlpha) {
        FillWords(d, count, c);
        return;
    }
    row_blocks::Dispatch<PaintRunBody>(d, count, c, a);
}

void PaintOverColourRun32(uint32_t* d, int32_t count, uint32_t c, int a)
{
    if (!d || count < 1)
        return;
    if (a == 255 && (c & kAlpha) == kAlpha) {
        FillWords(d, count, c);
        return;
    }
    // The translucent interior of a filled shape: every pixel of it passes
    // here, so it is built for AVX2 as well.
    row_blocks::Dispatch<PaintOverColourRunBody>(d, count, c, a);
}

void FillSpan32(const TFillInfo32* info, uint32_t* row, int32_t x, int32_t count)
{
    if (!info || !row || count < 1)
        return;
    row += x;
    const uint32_t c = info->color;
    const int a = info->opacity;
    switch (info->op) {
    case 0:
        for (int32_t i = 0; i < count; ++i)
            row[i] = c;
        return;
    case 1:
        // No opacity-0 test: weight 0 still moves each channel to (c + 255 d) >> 8.
        for (int32_t i = 0; i < count; ++i)
            BlendRgbConst(&row[i], &c, a);
        return;
    case 3:
        if (a == 0)
            return;
        for (int32_t i = 0; i < count; ++i)
            PaintOver(&row[i], &c, a);
        return;
    default:
        return;
    }
}

void FillSpan8(const TFillInfo8* info, uint8_t* row, int32_t x, int32_t count)
{
    if (!info || !row || count < 1)
        return;
    row += x;
    const uint8_t v = info->value;
    const int a = info->opacity;
    switch (info->op) {
    case 0:
        for (int32_t i = 0; i < count; ++i)
            row[i] = v;
        return;
    case 1:
    case 2:
    case 3:
        for (int32_t i = 0; i < count; ++i)
            Blend8(&row[i], &v, a);
        return;
    case 7:
        for (int32_t i = 0; i < count; ++i) {
            if (row[i] < v)
                row[i] = static_cast<uint8_t>((a * v + (255 - a) * row[i]) / 255);
        }
        return;
    default:
        return;
    }
}

void FillSpan1(const TFillInfo1* info, uint8_t* row, int32_t x, int32_t count)
{
    if (!info || !row || count < 1)
        return;
    int kind;
    switch (info->op) {
    case 0:
    case 3:
        kind = kBitReplace;
        break;
    case 4:
        kind = kBitAnd;
        break;
    case 5:
        kind = kBitOr;
        break;
    case 6:
        kind = kBitXor;
        break;
    default:
        return;
    }
    FillBitRun(row, x, count, info->value & 1, kind);
}

bool BitSpanRange(int32_t width, double x0, double x1, int32_t& from, int32_t& count)
{
    if (width < 1 || std::isnan(x0) || std::isnan(x1))
        return false;
    if (x1 < x0) {
        const double t = x0;
        x0 = x1;
        x1 = t;
    }
    // Bits trunc(x0) .. trunc(x0) + trunc(x1 - x0 + 1) - 1, worked out in
    // doubles and cut to the row before anything is converted.
    const double first = std::trunc(x0);
    const double end = first + std::trunc(x1 - x0 + 1.0);
    const double lo = first < 0 ? 0 : first;
    const double hi = end > width ? width : end;
    if (hi <= lo)
        return false;
    from = static_cast<int32_t>(lo);
    count = static_cast<int32_t>(hi - lo);
    return true;
}

void FillSpan1Range(const TFillInfo1* info, uint8_t* row, int32_t width, double x0, double x1)
{
    int32_t from, count;
    if (info && row && BitSpanRange(width, x0, x1, from, count))
        FillBitRun(row, from, count, info->value & 1, kBitReplace);
}

void FillSpanAA32(const TFillInfo32* info, uint32_t* row, int32_t width, double x0, double x1)
{
    if (!info || !row)
        return;
    const uint32_t c = info->color;
    const int a = info->opacity;
    ForEachSpanPart(
        width, x0, x1, [&](int32_t x, int w, bool single) { PaintSpanPixel(row[x], c, w * a / 255, single); },
        [&](int32_t x, int32_t count) { PaintRun32(row + x, count, c, a); });
}

void MixRun8(uint8_t* d, int32_t count, uint8_t v, int a)
{
    // A plain fill at full opacity, otherwise one mix whose products stay
    // within 16 bits.
    if (a == 255) {
        std::fill_n(d, count, v);
        return;
    }
    const uint16_t sv = static_cast<uint16_t>(a * v), fd = static_cast<uint16_t>(255 - a);
    const auto mix = [sv, fd](uint8_t& p) { p = static_cast<uint8_t>(static_cast<uint16_t>(sv + fd * p) / 255); };
    // Fixed-size blocks: the form the -O2 vectoriser takes.
    int32_t i = 0;
    for (; i + kMixBlock <= count; i += kMixBlock) {
        uint8_t* block = d + i;
        for (int32_t j = 0; j < kMixBlock; ++j)
            mix(block[j]);
    }
    for (; i < count; ++i)
        mix(d[i]);
}

void FillSpanAA8(const TFillInfo8* info, uint8_t* row, int32_t width, double x0, double x1)
{
    if (!info || !row)
        return;
    const uint8_t v = info->value;
    const int a = info->opacity;
    ForEachSpanPart(
        width, x0, x1, [&](int32_t x, int w, bool single) { MixSpanEnd8(row[x], v, w * a / 255, single); },
        [&](int32_t x, int32_t count) { MixRun8(row + x, count, v, a); });
}

void PaintOverRun32(uint32_t* row, const uint32_t* colours, int32_t count, int opacity)
{
    if (!row || !colours || count < 1)
        return;
    row_blocks::Dispatch<PaintOverRunBody>(row, colours, count, opacity);
}

void BlendOverRun32(uint32_t* row, const uint32_t* colours, int32_t count, int opacity)
{
    if (!row || !colours || count < 1)
        return;
#if defined(__x86_64__) || defined(__i386__)
    if (RowOpsUseAvx512()) {
        row_blocks::RunAvx512<BlendOverRunFused>(row, colours, count, opacity);
        return;
    }
#endif
    row_blocks::Dispatch<BlendOverRunBody>(row, colours, count, opacity);
}

} // namespace kiln
