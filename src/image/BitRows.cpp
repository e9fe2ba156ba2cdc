/*
 * Combines runs of packed bits, copied or constant, into a destination row at any bit offset. The
 * run functions cut their work at byte edges, and PlaceBits shifts each piece into position,
 * splitting it over two destination bytes where needed. Combine then applies the chosen kind,
 * leaving bits outside the mask alone. A separate lookup table, filled once, serves ReverseBits
 * and outside callers.
 */
#include "image/BitRows.h"

namespace kiln {

namespace {

struct BitTable {
    int32_t v[kBitTableSize];
    BitTable()
    {
        for (int i = 0; i < 8; ++i) {
            v[kBitMask + i] = 1 << i;
            v[kBitLowMask + i] = (1 << i) - 1;
            // At i = 0 this fills entry 16 with 255, which is also lowMask[8], an entry the line
            // above stops short of.
            v[kBitHighMask + i] = (0xff << i) & 0xff;
            v[kBitUpToMask + i] = (2 << i) - 1;
        }
        for (int b = 0; b < 256; ++b)
            v[kBitCount8 + b] = __builtin_popcount(static_cast<unsigned>(b));
        for (int b = 0; b < 16; ++b)
            v[kBitCount4 + b] = __builtin_popcount(static_cast<unsigned>(b));
        for (int b = 0; b < 4; ++b)
            v[kBitCount2 + b] = __builtin_popcount(static_cast<unsigned>(b));
    }
};

const BitTable& Table()
{
    static const BitTable table;
    return table;
}

// Forces the build during start-up; an initialiser elsewhere that asks earlier still gets a filled
// table, since the local static is built on first use.
[[maybe_unused]] const BitTable& g_builtAtStartup = Table();

// (1 << n) - 1 for n = 0..8.
inline unsigned LowMask(int n)
{
    return (1u << n) - 1;
}

// Combines bits into the masked part of one byte.
inline void Combine(uint8_t* d, unsigned bits, unsigned mask, int kind)
{
    bits &= 0xff;
    mask &= 0xff;
    // Replace, or and xor use bits without masking them, so callers must pass none set outside
    // mask or neighbouring pixels change.
    switch (kind) {
    case kBitReplace:
        *d = static_cast<uint8_t>((*d & ~mask) | bits);
        break;
    case kBitAnd:
        *d = static_cast<uint8_t>(*d & (~mask | bits));
        break;
    case kBitOr:
        *d = static_cast<uint8_t>(*d | bits);
        break;
    case kBitClear:
        *d = static_cast<uint8_t>(*d & ~(mask & bits));
        break;
    case kBitXor:
        *d = static_cast<uint8_t>(*d ^ bits);
        break;
    default:
        break;
    }
}

// Places n bits (already at bit 0) into dst from bit c, spilling into the
// next byte when they do not fit.
inline void PlaceBits(uint8_t* dst, int c, int n, unsigned bits, int kind)
{
    // With c = 6 and n = 5, two bits go into the top of dst and the other three into bits 0..2 of
    // dst[1].
    const unsigned mask = LowMask(n);
    Combine(dst, bits << c, mask << c, kind);
    if (c + n > 8)
        Combine(dst + 1, bits >> (8 - c), mask >> (8 - c), kind);
}

// A zero or negative n passes through, so callers test for n < 1 afterwards.
inline int LimitToByte(int a, int n)
{
    if (n > 8)
        n = 8;
    return n > 8 - a ? 8 - a : n;
}

} // namespace

const int32_t* GetBitMaskTable()
{
    return Table().v;
}

void ReverseBits(uint8_t* byte)
{
    const int32_t* mask = Table().v + kBitMask;
    unsigned out = 0;
    for (int i = 0; i < 8; ++i) {
        if (*byte & mask[i])
            out |= static_cast<unsigned>(mask[7 - i]);
    }
    *byte = static_cast<uint8_t>(out);
}

void CopyBitsInByte(const uint8_t* src, int a, int n, uint8_t* dst, int c, int kind)
{
    n = LimitToByte(a, n);
    if (n < 1)
        return;
    PlaceBits(dst, c, n, (*src >> a) & LowMask(n), kind);
}

void CopyBitRun(const uint8_t* src, int32_t s, int32_t count, uint8_t* dst, int32_t d, int kind)
{
    // A head up to the source's byte edge, then whole source bytes, then
    // the tail; each lands at the destination offset it has reached.
    src += s >> 3;
    dst += d >> 3;
    const int e = s & 7;
    const int g = d & 7;
    const int f = 8 - e;
    if (count < f) {
        CopyBitsInByte(src, e, count, dst, g, kind);
        return;
    }
    CopyBitsInByte(src++, e, f, dst, g, kind);
    count -= f;
    // After the head the source is byte-aligned, so this offset holds for the rest. For s = 5, d =
    // 6, count = 14, the head takes 3 bits, h is 1, and one whole byte and a 3-bit tail follow.
    const int h = (g + f) & 7;
    if (g + f >= 8)
        ++dst;
    for (int32_t n = count >> 3; n > 0; --n)
        CopyBitsInByte(src++, 0, 8, dst++, h, kind);
    if (count & 7)
        CopyBitsInByte(src, 0, count & 7, dst, h, kind);
}

void FillBitsInByte(uint8_t* byte, int a, int n, bool value, int kind)
{
    n = LimitToByte(a, n);
    if (n < 1)
        return;
    PlaceBits(byte, a, n, value ? LowMask(n) : 0u, kind);
}

void FillBitRun(uint8_t* row, int32_t i, int32_t count, bool value, int kind)
{
    if (count < 1)
        return;
    row += i >> 3;
    const int a = i & 7;
    // Stopping the head at the byte edge means no fill spills: i = 6, count = 13 splits into 2, 8
    // and 3 bits.
    const int head = count < 8 - a ? count : 8 - a;
    FillBitsInByte(row++, a, head, value, kind);
    count -= head;
    const int32_t whole = count >> 3;
    const unsigned bits = value ? 0xffu : 0u;
    for (int32_t n = 0; n < whole; ++n)
        Combine(row + n, bits, 0xffu, kind);
    if (count & 7)
        FillBitsInByte(row + whole, 0, count & 7, value, kind);
}

} // namespace kiln
