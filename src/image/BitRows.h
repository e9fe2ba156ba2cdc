#pragma once
#include <cstdint>

namespace kiln {

// Rows of 1-bit pixels, least significant bit first: pixel i is bit i % 8 of
// byte i / 8 (the CImage1 layout). Runs are combined into a destination at
// any bit offset with one of five kinds; any other kind changes nothing.
enum BitRunKind : int {
    kBitReplace = 0, // d = s
    kBitAnd = 1, // d = d & s
    kBitOr = 2, // d = d | s
    kBitClear = 3, // d = d & ~s
    kBitXor = 4, // d = d ^ s
};

// The bit table, 308 entries built before main:
//   0..7     1 << i
//   8..16    lowMask[b] = (1 << b) - 1 for b = 0..8 (entry 16 doubles as
//            highMask[0] = 255)
//   16..23   highMask[i] = bits i..7
//   24..31   upToMask[i] = bits 0..i
//   32..287  number of set bits of each byte
//   288..303 number of set bits of 0..15
//   304..307 number of set bits of 0..3
const int32_t* GetBitMaskTable();

constexpr int kBitTableSize = 308;
constexpr int kBitMask = 0;
constexpr int kBitLowMask = 8;
constexpr int kBitHighMask = 16;
constexpr int kBitUpToMask = 24;
constexpr int kBitCount8 = 32;
constexpr int kBitCount4 = 288;
constexpr int kBitCount2 = 304;

inline bool TestBit(const uint8_t* row, int32_t i)
{
    return (row[i >> 3] >> (i & 7)) & 1;
}

inline void SetBit(uint8_t* row, int32_t i, bool bit)
{
    uint8_t& b = row[i >> 3];
    b = static_cast<uint8_t>((b & ~(1u << (i & 7))) | (static_cast<unsigned>(bit) << (i & 7)));
}

// Reverses the bit order of one byte (for most-significant-first data).
void ReverseBits(uint8_t* byte);

// Combines n bits (at most 8 - a) starting at bit a of *src into dst from
// bit c (0..7), spilling into dst[1] when c + n > 8. n < 1 does nothing.
void CopyBitsInByte(const uint8_t* src, int a, int n, uint8_t* dst, int c, int kind);

// Combines count bits from bit s of src into dst from bit d.
void CopyBitRun(const uint8_t* src, int32_t s, int32_t count, uint8_t* dst, int32_t d, int kind);

// Combines n bits (at most 8 - a) of a constant into *byte from bit a.
void FillBitsInByte(uint8_t* byte, int a, int n, bool value, int kind);

// Combines count bits of a constant into row from bit i.
void FillBitRun(uint8_t* row, int32_t i, int32_t count, bool value, int kind);

} // namespace kiln
