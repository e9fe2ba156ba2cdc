/*
 * Checks the 8-bit and 1-bit row functions against plain one-value-at-a-time references. Each
 * sweep runs op from -2 to 28, fills rows from a running seed, copies the destination, works out
 * the wanted row with the reference and then compares whole vectors, so a write outside the span
 * fails as well as a wrong value. The references read the destination as it was before the call,
 * so the wanted row has to be built first. The last two tests pin worked values and the calls that
 * must change nothing.
 */
#include <algorithm>
#include <gtest/gtest.h>
#include <string>

#include "RowTestData.h"
#include "image/BitRows.h"
#include "image/RowOps.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo8.h"
#include "util/PixelTypes.h"

namespace kiln {
namespace {

using namespace row_test;

int Blend8Ref(int d, int s, int a)
{
    // The quotient is cut, not rounded: d 200, s 100 and a 128 give (12800 + 25400) / 255 = 149.
    return a == 0 ? d : (a == 255 ? s : (s * a + (255 - a) * d) / 255);
}

// One byte of BltSpan8.
int Reference8(const TBltInfo8& info, int s, int d)
{
    const int a = info.opacity;
    // Switching on the int lets the sweep pass codes that have no case; those must leave d as it
    // was.
    switch (int(info.op)) {
    case 0:
        return s;
    case 1:
        return d & s;
    case 2:
        return d | s;
    case 4:
        return Blend8Ref(d, s, a);
    case 5:
        // A source equal to the key leaves d at any opacity, so the key test comes before the
        // blend.
        return s == info.keyValue ? d : Blend8Ref(d, s, a);
    case 6:
        // The source is scaled and cut before the sum, and the sum stops at 255.
        return std::min(255, d + a * s / 255);
    case 7:
        return std::max(0, d - a * s / 255);
    case 9:
        return (d + a * s / 255) & 255;
    case 11:
        // The inverse of the source is taken away: s 255 leaves d alone, while s 155 at opacity
        // 255 takes 100 from it.
        return std::max(0, d - a * (255 - s) / 255);
    // Here the source is a coverage and the value painted is paintValue; s itself is not written.
    case 15: {
        if (s == 0)
            return d;
        if (s == 255 && a == 255)
            return info.paintValue;
        // Opacity is folded into the coverage first and cut, so s 100 at opacity 128 weighs 12800
        // / 255 = 50.
        const int w = a == 255 ? s : a * s / 255;
        return (info.paintValue * w + (255 - w) * d) / 255;
    }
    default:
        return d;
    }
}

int ReferenceMasked8(const TBltInfo8& info, int s, int m, int d)
{
    const int a = info.opacity;
    switch (int(info.op)) {
    // Code 0 blends by mask and opacity here, whereas without a mask it copies s whatever the
    // opacity.
    case 0:
    case 4:
    case 25:
        return Blend8Ref(d, s, m * a / 255);
    case 15: {
        if (a == 0 || s == 0 || m == 0)
            return d;
        // The two divisions must stay apart, each cutting its own remainder: s 3, a 128, m 254
        // gives 1 and then 0, where a single division of the whole product would give 1.
        int e = a == 255 ? s : s * a / 255;
        if (m != 255)
            e = e * m / 255;
        return s == 255 && e == 255 ? info.paintValue : ((255 - e) * d + e * info.paintValue) / 255;
    }
    default:
        return d;
    }
}

int Reference32To8(int op, uint32_t s, int d)
{
    // Ink is the luminance turned over, so a dark source pixel gives a high 8-bit value.
    const int sA = int(s >> 24), ink = 255 - PixelLuminance(&s);
    switch (op) {
    case 0:
    case 19:
        // The old value plays no part: a clear source pixel writes 0 rather than leaving d.
        return sA * ink / 255;
    case 12:
    case 25:
        return Blend8Ref(d, ink, sA);
    case 20:
        return sA;
    default:
        return d;
    }
}

// What an 8-bit value (and mask) does to a bit: 1, 0 or -1 for unchanged.
int Reference8To1(int op, int s, int m, bool masked)
{
    if (masked) {
        // Both values must reach 128; s 127 under a mask of 255 still leaves the bit alone.
        if (s < 128 || m < 128)
            return -1;
        return op == 2 ? 1 : (op == 7 ? 0 : -1);
    }
    switch (op) {
    case 0:
        // Code 0 is the one case that writes the bit for both halves of the source range; the
        // others act on one half and return -1 for the other.
        return s >= 128;
    case 2:
        return s >= 128 ? 1 : -1;
    case 7:
        return s >= 128 ? 0 : -1;
    case 11:
        return s < 128 ? 0 : -1;
    default:
        return -1;
    }
}

std::string Describe(int op, int a, int32_t n)
{
    return "op " + std::to_string(op) + " opacity " + std::to_string(a) + " count " + std::to_string(n);
}

TEST(RowOps8, BltSpan8AndMasked)
{
    uint32_t seed = 1;
    for (int op = -2; op <= 28; ++op)
        for (int a : kOpacities)
            for (int32_t n : kLengths) {
                TBltInfo8 info;
                info.op = static_cast<BltOp>(op);
                info.opacity = uint8_t(a);
                info.keyValue = 128;
                // The paint value differs from the key, so a mix-up of the two fields shows in the
                // result.
                info.paintValue = 200;
                const std::vector<uint8_t> src = Bytes(size_t(n) + 2, seed++);
                const std::vector<uint8_t> mask = Bytes(size_t(n) + 2, seed++);
                std::vector<uint8_t> dst = Bytes(size_t(n) + 2, seed++);
                // The masked row is copied before BltSpan8 changes dst, so both calls start from
                // the same bytes.
                std::vector<uint8_t> want = dst, masked = dst, maskedWant = dst;
                for (int32_t i = 0; i < n; ++i) {
                    // The mask is read at the source index, not the destination's. The destination
                    // span is 1 to n in a row of n + 2, which leaves one byte on either side to
                    // catch stray writes.
                    const size_t si = size_t(i) + 2, di = size_t(i) + 1;
                    want[di] = uint8_t(Reference8(info, src[si], dst[di]));
                    maskedWant[di] = uint8_t(ReferenceMasked8(info, src[si], mask[si], dst[di]));
                }
                BltSpan8(&info, src.data(), 2, dst.data(), 1, n);
                ASSERT_EQ(dst, want) << Describe(op, a, n);
                BltSpanMasked8(&info, src.data(), 2, masked.data(), 1, n, mask.data());
                ASSERT_EQ(masked, maskedWant) << "masked " << Describe(op, a, n);
            }
}

TEST(RowOps8, BltSpan32To8ReadsOnlyTheCode)
{
    uint32_t seed = 300;
    for (int op = -2; op <= 28; ++op)
        for (int a : { 0, 255 })
            for (int32_t n : kLengths) {
                TBltInfo8 info;
                info.op = static_cast<BltOp>(op);
                info.opacity = uint8_t(a);
                const std::vector<uint32_t> src = Pixels(size_t(n) + 1, seed++);
                std::vector<uint8_t> dst = Bytes(size_t(n), seed++);
                std::vector<uint8_t> want = dst;
                for (int32_t i = 0; i < n; ++i)
                    want[size_t(i)] = uint8_t(Reference32To8(op, src[size_t(i) + 1], dst[size_t(i)]));
                BltSpan32To8(&info, src.data(), 1, dst.data(), 0, n);
                ASSERT_EQ(dst, want) << Describe(op, a, n);
            }
}

TEST(RowOps8, BitTransfers)
{
    uint32_t seed = 600;
    for (int op = -2; op <= 28; ++op)
        for (int32_t n : kLengths)
            for (int32_t sx : { 0, 3 })
                for (int32_t dx : { 0, 5, 8 }) {
                    TBltInfo1 info1;
                    info1.op = static_cast<BltOp>(op);
                    TBltInfo8 info8;
                    info8.op = static_cast<BltOp>(op);
                    // The highest bit touched is dx + n - 1, at most n + 7, so n / 8 + 3 bytes
                    // hold the span and leave at least one spare byte behind it.
                    const std::vector<uint8_t> srcBits = Bytes(size_t(n) / 8 + 3, seed++);
                    const std::vector<uint8_t> src8 = Bytes(size_t(n) + 3, seed++);
                    const std::vector<uint8_t> mask = Bytes(size_t(n) + 3, seed++);

                    // 1 to 1: copy, and, or, xor, clear where set.
                    std::vector<uint8_t> bits = Bytes(size_t(n) / 8 + 3, seed++);
                    std::vector<uint8_t> want = bits;
                    for (int32_t i = 0; i < n; ++i) {
                        // The old bit can be read from want, since each step writes only its own
                        // bit.
                        const bool s = TestBit(srcBits.data(), sx + i), d = TestBit(want.data(), dx + i);
                        bool r = d;
                        switch (op) {
                        case 0:
                            r = s;
                            break;
                        case 1:
                            r = d && s;
                            break;
                        case 2:
                            r = d || s;
                            break;
                        case 3:
                            r = d != s;
                            break;
                        case 7:
                            r = d && !s;
                            break;
                        default:
                            break;
                        }
                        SetBit(want.data(), dx + i, r);
                    }
                    BltSpan1(&info1, srcBits.data(), sx, bits.data(), dx, n);
                    ASSERT_EQ(bits, want) << "1 " << Describe(op, 255, n) << " sx " << sx << " dx " << dx;

                    // 8 to 1 and masked 8 to 1.
                    for (bool masked : { false, true }) {
                        // The row is drawn afresh on each pass because the call before has already
                        // changed it.
                        bits = Bytes(size_t(n) / 8 + 3, seed++);
                        want = bits;
                        for (int32_t i = 0; i < n; ++i) {
                            const int r = Reference8To1(op, src8[size_t(sx + i)], mask[size_t(sx + i)], masked);
                            if (r >= 0)
                                SetBit(want.data(), dx + i, r != 0);
                        }
                        if (masked)
                            BltSpanMasked8To1(&info1, src8.data(), sx, bits.data(), dx, n, mask.data());
                        else
                            BltSpan8To1(&info1, src8.data(), sx, bits.data(), dx, n);
                        ASSERT_EQ(bits, want) << "8to1 masked " << masked << " " << Describe(op, 255, n);
                    }

                    // 1 to 8: code 0 only.
                    std::vector<uint8_t> bytes = Bytes(size_t(n) + 8, seed++);
                    std::vector<uint8_t> bytesWant = bytes;
                    // For any other code the loop does not run, so the wanted row stays equal to
                    // the start.
                    for (int32_t i = 0; i < n && op == 0; ++i)
                        bytesWant[size_t(dx + i)] = TestBit(srcBits.data(), sx + i) ? 255 : 0;
                    BltSpan1To8(&info8, srcBits.data(), sx, bytes.data(), dx, n);
                    ASSERT_EQ(bytes, bytesWant) << "1to8 " << Describe(op, 255, n);
                }
}

TEST(RowOps8, ListedCases)
{
    TBltInfo8 info;
    info.op = BltOp::AddWrap;
    const uint8_t s = 100;
    uint8_t d = 200;
    BltSpan8(&info, &s, 0, &d, 0, 1);
    // 200 + 100 = 300, which wraps to 300 - 256 = 44.
    EXPECT_EQ(d, 44);
    info.op = BltOp::AddConst;
    d = 200;
    BltSpan8(&info, &s, 0, &d, 0, 1);
    EXPECT_EQ(d, 255);

    // Blend, ColorKey and AddConst mean nothing to 1-bit rows.
    TBltInfo1 bits;
    // Over 0x0f a source of all ones would give 0xff for copy or or, 0xf0 for xor and 0 for clear,
    // so those operations would show.
    const uint8_t src = 0xff;
    for (BltOp op : { BltOp::Blend, BltOp::ColorKey, BltOp::AddConst }) {
        bits.op = op;
        uint8_t row = 0x0f;
        BltSpan1(&bits, &src, 0, &row, 0, 8);
        EXPECT_EQ(row, 0x0f);
    }
}

TEST(RowOps8, NothingForNullRowsOrCountsBelowOne)
{
    TBltInfo8 info;
    TBltInfo1 bits;
    const uint8_t src[2] = { 255, 255 };
    uint8_t d[2] = { 7, 7 };
    BltSpan8(&info, src, 0, d, 0, 0);
    BltSpan8(&info, src, 0, d, 0, -4);
    BltSpan8(&info, nullptr, 0, d, 0, 2);
    // The rows and count are good here; the null mask alone must stop the call.
    BltSpanMasked8(&info, src, 0, d, 0, 2, nullptr);
    BltSpan1(&bits, src, 0, d, 0, -1);
    BltSpan1To8(&info, src, 0, d, 0, -1);
    BltSpan8To1(&bits, src, 0, d, 0, 0);
    EXPECT_EQ(d[0], 7);
    EXPECT_EQ(d[1], 7);
}

} // namespace
} // namespace kiln
