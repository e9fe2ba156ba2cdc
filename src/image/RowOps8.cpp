/*
 * Writes rows of 8-bit and 1-bit pixels from 32-bit, 8-bit or 1-bit sources. Each entry point
 * first checks its pointers and count, then uses info->op to choose one loop for the whole run, so
 * the op is not tested again per pixel. An op without a case leaves the destination as it was.
 * Byte rows and masks are advanced to their first pixel up front, while bit rows keep their start
 * pointer and are addressed by bit index. Nothing is kept between calls.
 */
#include "image/RowOps.h"

#include <cstring>

#include "image/BitRows.h"
#include "image/PixelKernels.h"
#include "image/RowBlocks.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo8.h"
#include "util/PixelTypes.h"

namespace kiln {

namespace {

// Runs rule(source byte, destination byte) over the run.
template <typename Rule> void EachByte(const uint8_t* src, uint8_t* dst, int32_t count, Rule rule)
{
    // The destination goes in by reference, so a rule can change it or, as ColorKey does, leave it
    // alone.
    for (int32_t i = 0; i < count; ++i)
        rule(src[i], dst[i]);
}

// 8-bit values into bits: set(i, v) decides, per pixel, whether bit i
// becomes 1, 0 or stays (-1).
template <typename Rule> void EachBit(const uint8_t* src, uint8_t* dst, int32_t dx, int32_t count, Rule rule)
{
    // src already points at the first source byte, but dst is the start of the bit row, hence dx +
    // i on one side only. The rule also gets i, so that it can read a mask in step with the
    // source.
    for (int32_t i = 0; i < count; ++i) {
        const int bit = rule(i, src[i]);
        if (bit >= 0)
            SetBit(dst, dx + i, bit != 0);
    }
}

// The PaintValue rule: weight w = opacity x s / 255 (times mask / 255 when a
// mask row is given), value = (paint x w + (255 - w) x d) / 255. One
// formula serves every pixel: weight 0 keeps the value and weight 255
// stores the paint value exactly, so no pixel needs a branch. Whole blocks
// of a fixed length in 16-bit lanes are the shape the -O2 vectoriser
// takes; the tail runs the same formula.
template <bool Masked>
inline void PaintValueRun(const uint8_t* __restrict s, const uint8_t* __restrict m, uint8_t* __restrict d, int32_t n,
    uint16_t opacity, uint16_t paint)
{
    for (int32_t j = 0; j < n; ++j) {
        uint16_t w = row_blocks::MulDiv255(opacity, s[j]);
        if constexpr (Masked)
            w = row_blocks::MulDiv255(w, m[j]);
        // Both weights add up to 255, so with paint and d in 0..255 the sum is at most 255 * 255 =
        // 65025 and fits 16 bits. With w = 128, paint = 200 and d = 100 it is (25600 + 12700) /
        // 255 = 150.
        d[j] = static_cast<uint8_t>(static_cast<uint16_t>(paint * w + (255 - w) * d[j]) / 255);
    }
}

template <bool Masked>
void PaintValueSpan(const uint8_t* s, const uint8_t* m, uint8_t* d, int32_t count, int opacity, int paint)
{
    // Both values must lie in 0..255; a larger one would break the 16-bit bound of the formula.
    const auto o = static_cast<uint16_t>(opacity), p = static_cast<uint16_t>(paint);
    int32_t i = 0;
    for (; i + row_blocks::kRowBlock <= count; i += row_blocks::kRowBlock)
        PaintValueRun<Masked>(s + i, Masked ? m + i : nullptr, d + i, row_blocks::kRowBlock, o, p);
    // The rest is shorter than a block and may be 0, which does nothing. Without a mask the
    // pointer stays null instead of being offset.
    PaintValueRun<Masked>(s + i, Masked ? m + i : nullptr, d + i, count - i, o, p);
}

} // namespace

void BltSpan32To8(const TBltInfo8* info, const uint32_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count)
{
    if (!info || !src || !dst || count < 1)
        return;
    src += sx;
    dst += dx;
    switch (info->op) {
    case BltOp::Copy:
    case BltOp::ToInk:
        // Ink is 255 minus luminance, scaled by alpha. A pixel of alpha 128 and luminance 55 gives
        // 128 * 200 / 255 = 100, whatever the destination held.
        for (int32_t i = 0; i < count; ++i)
            dst[i] = static_cast<uint8_t>((src[i] >> 24) * static_cast<uint32_t>(255 - PixelLuminance(&src[i])) / 255);
        return;
    case BltOp::Normal:
    case BltOp::NormalAlpha:
        // Here alpha is the weight of the ink over the old value, not a factor of the ink.
        // info->opacity plays no part in this function.
        for (int32_t i = 0; i < count; ++i) {
            const uint8_t ink = static_cast<uint8_t>(255 - PixelLuminance(&src[i]));
            Blend8(&dst[i], &ink, static_cast<int>(src[i] >> 24));
        }
        return;
    case BltOp::AlphaToValue:
        for (int32_t i = 0; i < count; ++i)
            dst[i] = static_cast<uint8_t>(src[i] >> 24);
        return;
    default:
        return;
    }
}

void BltSpan8(const TBltInfo8* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count)
{
    if (!info || !src || !dst || count < 1)
        return;
    src += sx;
    dst += dx;
    const int a = info->opacity;
    switch (info->op) {
    case BltOp::Copy:
        // memcpy requires that the two runs do not overlap. Opacity is not applied to a Copy.
        std::memcpy(dst, src, static_cast<size_t>(count));
        return;
    case BltOp::And:
        EachByte(src, dst, count, [](uint8_t s, uint8_t& d) { d &= s; });
        return;
    case BltOp::Or:
        EachByte(src, dst, count, [](uint8_t s, uint8_t& d) { d |= s; });
        return;
    case BltOp::Blend:
        EachByte(src, dst, count, [a](uint8_t s, uint8_t& d) { Blend8(&d, &s, a); });
        return;
    case BltOp::ColorKey: {
        const uint8_t key = info->keyValue;
        // Source bytes equal to the key count as transparent and keep the destination.
        EachByte(src, dst, count, [a, key](uint8_t s, uint8_t& d) {
            if (s != key)
                Blend8(&d, &s, a);
        });
        return;
    }
    case BltOp::AddConst:
        EachByte(src, dst, count, [a](uint8_t s, uint8_t& d) { AddSat8(&d, &s, a); });
        return;
    case BltOp::Subtract:
        EachByte(src, dst, count, [a](uint8_t s, uint8_t& d) { SubSat8(&d, &s, a); });
        return;
    case BltOp::AddWrap:
        // The cast keeps the low 8 bits, so the sum wraps round: d = 200, s = 100 at a = 255 gives
        // 300, stored as 44.
        EachByte(src, dst, count, [a](uint8_t s, uint8_t& d) { d = static_cast<uint8_t>(d + a * s / 255); });
        return;
    case BltOp::SubtractInverse:
        EachByte(src, dst, count, [a](uint8_t s, uint8_t& d) {
            // SubSat8 takes its source by pointer, so the inverted byte needs a variable of its
            // own.
            const uint8_t inverse = static_cast<uint8_t>(255 - s);
            SubSat8(&d, &inverse, a);
        });
        return;
    case BltOp::PaintValue:
        PaintValueSpan<false>(src, nullptr, dst, count, a, info->paintValue);
        return;
    default:
        return;
    }
}

void BltSpanMasked8(
    const TBltInfo8* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count, const uint8_t* mask)
{
    if (!info || !src || !dst || !mask || count < 1)
        return;
    src += sx;
    // The mask runs in step with the source, so it is offset by sx and not by dx.
    mask += sx;
    dst += dx;
    const int a = info->opacity;
    switch (info->op) {
    case BltOp::Copy:
    case BltOp::Blend:
    case BltOp::NormalAlpha:
        // These three ops act alike under a mask, which scales the opacity: mask 128 at opacity
        // 128 gives weight 64.
        for (int32_t i = 0; i < count; ++i)
            Blend8(&dst[i], &src[i], mask[i] * a / 255);
        return;
    case BltOp::PaintValue:
        PaintValueSpan<true>(src, mask, dst, count, a, info->paintValue);
        return;
    default:
        return;
    }
}

void BltSpan1(const TBltInfo1* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count)
{
    if (!info || !src || !dst || count < 1)
        return;
    // Every op that does not return sets kind, Subtract becoming a clearing of bits. The offsets
    // go on to CopyBitRun as bit positions, so neither pointer is advanced.
    int kind;
    switch (info->op) {
    case BltOp::Copy:
        kind = kBitReplace;
        break;
    case BltOp::And:
        kind = kBitAnd;
        break;
    case BltOp::Or:
        kind = kBitOr;
        break;
    case BltOp::Xor:
        kind = kBitXor;
        break;
    case BltOp::Subtract:
        kind = kBitClear;
        break;
    default:
        return;
    }
    CopyBitRun(src, sx, count, dst, dx, kind);
}

void BltSpan1To8(const TBltInfo8* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count)
{
    if (!info || !src || !dst || count < 1 || info->op != BltOp::Copy)
        return;
    // Only dst moves; src is a bit row and is read at bit sx + i.
    dst += dx;
    for (int32_t i = 0; i < count; ++i)
        dst[i] = TestBit(src, sx + i) ? 255 : 0;
}

void BltSpan8To1(const TBltInfo1* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count)
{
    if (!info || !src || !dst || count < 1)
        return;
    src += sx;
    // A source byte counts as set from 128 up. Copy decides each bit, Or can only set bits, and
    // the two subtracting ops can only clear them: Subtract where the source is set,
    // SubtractInverse where it is not. So 127 clears a bit under SubtractInverse and keeps it
    // under Subtract.
    switch (info->op) {
    case BltOp::Copy:
        EachBit(src, dst, dx, count, [](int32_t, uint8_t s) { return s >= 128 ? 1 : 0; });
        return;
    case BltOp::Or:
        EachBit(src, dst, dx, count, [](int32_t, uint8_t s) { return s >= 128 ? 1 : -1; });
        return;
    case BltOp::Subtract:
        EachBit(src, dst, dx, count, [](int32_t, uint8_t s) { return s >= 128 ? 0 : -1; });
        return;
    case BltOp::SubtractInverse:
        EachBit(src, dst, dx, count, [](int32_t, uint8_t s) { return s < 128 ? 0 : -1; });
        return;
    default:
        return;
    }
}

void BltSpanMasked8To1(
    const TBltInfo1* info, const uint8_t* src, int32_t sx, uint8_t* dst, int32_t dx, int32_t count, const uint8_t* mask)
{
    if (!info || !src || !dst || !mask || count < 1)
        return;
    src += sx;
    mask += sx;
    // The value written where source and mask both reach 128. All other bits stay, since the rule
    // then returns -1.
    int value;
    switch (info->op) {
    case BltOp::Or:
        value = 1;
        break;
    case BltOp::Subtract:
        value = 0;
        break;
    default:
        return;
    }
    EachBit(
        src, dst, dx, count, [mask, value](int32_t i, uint8_t s) { return s >= 128 && mask[i] >= 128 ? value : -1; });
}

} // namespace kiln
