#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace kiln {

// Pixel value types that parameterise the image and tile templates. Each one
// wraps its plain value unchanged, so TBpp32(0xff000000) is opaque black.
struct TBpp32 {
    using Value = uint32_t;
    Value value;
    TBpp32() = default;
    constexpr TBpp32(Value v)
        : value(v)
    {
    }
};

struct TBpp8 {
    using Value = uint8_t;
    Value value;
    TBpp8() = default;
    constexpr TBpp8(Value v)
        : value(v)
    {
    }
};

// A 1-bit pixel held in a byte (0 or 1).
struct TBpp1 {
    using Value = uint8_t;
    Value value;
    TBpp1() = default;
    constexpr TBpp1(Value v)
        : value(v)
    {
    }
};

// Colour metrics over a 32-bit pixel 0xAARRGGBB stored little-endian: byte 0
// blue, 1 green, 2 red, 3 alpha. They take a pointer to those four bytes so a
// caller can hand in a pixel of a row directly.
namespace detail {
inline const uint8_t* Bytes(const void* p)
{
    return static_cast<const uint8_t*>(p);
}
} // namespace detail

// Weights sum to 65535, so the result stays within 0..255.
inline int PixelLuminance(const void* p)
{
    const uint8_t* c = detail::Bytes(p);
    return static_cast<int>((c[2] * 19595u + c[1] * 38469u + c[0] * 7471u) / 65535u);
}

inline int PixelAverage(const void* p)
{
    const uint8_t* c = detail::Bytes(p);
    return (c[0] + c[1] + c[2]) / 3;
}

inline int PixelLightness(const void* p)
{
    const uint8_t* c = detail::Bytes(p);
    int hi = c[0], lo = c[0];
    for (int i = 1; i < 3; ++i) {
        hi = c[i] > hi ? c[i] : hi;
        lo = c[i] < lo ? c[i] : lo;
    }
    return (hi + lo) / 2;
}

// Exchanges bytes 0 and 2: converts between a Windows-style 0x00BBGGRR colour
// and the program's pixel order.
inline void SwapRedBlue(void* p)
{
    uint8_t* c = static_cast<uint8_t*>(p);
    const uint8_t t = c[0];
    c[0] = c[2];
    c[2] = t;
}

// Sum of squared colour differences, alpha ignored (0..195075).
inline int PixelDistanceSquared(const void* a, const void* b)
{
    const uint8_t* p = detail::Bytes(a);
    const uint8_t* q = detail::Bytes(b);
    int sum = 0;
    for (int i = 0; i < 3; ++i) {
        const int d = p[i] - q[i];
        sum += d * d;
    }
    return sum;
}

// Mean absolute difference over all four channels, but any difference at all
// gives at least 1 so "different" never rounds down to "equal".
inline int PixelDifference(const void* a, const void* b)
{
    const uint8_t* p = detail::Bytes(a);
    const uint8_t* q = detail::Bytes(b);
    int s = 0;
    for (int i = 0; i < 4; ++i)
        s += std::abs(p[i] - q[i]);
    if (s == 0)
        return 0;
    const int d = s / 3;
    return d < 1 ? 1 : (d > 255 ? 255 : d);
}

inline int GrayDifference(uint8_t a, uint8_t b)
{
    return std::abs(a - b);
}

// Only bit 0 of each byte is a pixel.
inline int BitDifference(uint8_t a, uint8_t b)
{
    return ((a ^ b) & 1) ? 255 : 0;
}

constexpr uint16_t MakeWord16(uint8_t lo, uint8_t hi)
{
    return static_cast<uint16_t>(lo | (hi << 8));
}

constexpr uint32_t MakeDword32(uint8_t b0, uint8_t b1, uint8_t b2, uint8_t b3)
{
    return uint32_t { b0 } | (uint32_t { b1 } << 8) | (uint32_t { b2 } << 16) | (uint32_t { b3 } << 24);
}

// Byte-order swaps for big-endian file fields. Sizes other than 2, 4 and 8
// are left alone.
inline void ByteSwap(void* p, size_t size)
{
    if (size != 2 && size != 4 && size != 8)
        return;
    uint8_t* b = static_cast<uint8_t*>(p);
    for (size_t i = 0, j = size - 1; i < j; ++i, --j) {
        const uint8_t t = b[i];
        b[i] = b[j];
        b[j] = t;
    }
}

inline void ByteSwap16(uint16_t* p)
{
    ByteSwap(p, 2);
}
inline void ByteSwap16If(uint16_t* p, int flag)
{
    if (flag)
        ByteSwap(p, 2);
}
inline void ByteSwap32If(int32_t* p, int flag)
{
    if (flag)
        ByteSwap(p, 4);
}
inline void ByteSwapU32If(uint32_t* p, int flag)
{
    if (flag)
        ByteSwap(p, 4);
}
inline void ByteSwapS32If(int32_t* p, int flag)
{
    if (flag)
        ByteSwap(p, 4);
}

} // namespace kiln
