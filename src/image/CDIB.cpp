#include "image/CDIB.h"

#include "image/BitRows.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageBase.h"
#include "image/DibHeader.h"
#include "util/PixelTypes.h"
#include "util/SmallMath.h"

#include <bit>
#include <cstring>

namespace kiln {

namespace {

constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kV5HeaderSize = 124;
constexpr uint32_t kAlpha = 0xff000000u;

bool KnownDepth(uint16_t bits)
{
    return bits == 1 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool SideInRange(int64_t side)
{
    return side >= 1 && side <= kMaxImageSide;
}

} // namespace

bool CDIB::ChannelMask::Set(uint32_t m)
{
    mask = m;
    if (m == 0) {
        shift = bits = 0;
        return true;
    }
    shift = std::countr_zero(m);
    const uint32_t v = m >> shift;
    bits = std::popcount(v);
    // Only contiguous masks describe a channel.
    return (v & (v + 1)) == 0;
}

uint32_t CDIB::ChannelMask::Decode(uint32_t pixel) const
{
    const uint32_t v = (pixel & mask) >> shift;
    if (bits == 0)
        return 0;
    return bits <= 8 ? v << (8 - bits) : v >> (bits - 8);
}

CDIB::CDIB(const void* block, size_t size)
{
    m_valid = Validate(static_cast<const uint8_t*>(block), size);
    if (!m_valid) {
        width = height = bitsPerPixel = 0;
        bits = nullptr;
    }
}

bool CDIB::Validate(const uint8_t* block, size_t size)
{
    TDibHeader h;
    if (!ReadDibHeader(block, size, h))
        return false;
    if (h.size != kDibInfoHeaderSize && h.size != kV4HeaderSize && h.size != kV5HeaderSize)
        return false;
    if (!KnownDepth(h.bitCount))
        return false;
    const bool masked = h.compression == kDibBitfields && (h.bitCount == 16 || h.bitCount == 32);
    if (h.compression != kDibRgb && !masked)
        return false;
    const int64_t rows = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
    if (!SideInRange(h.width) || !SideInRange(rows))
        return false;
    // A longer colour table than the pixel layout allows would misplace the
    // rows; the header cannot be trusted.
    if (h.colorsUsed > 256)
        return false;
    // The 40-byte header is followed by the masks; longer ones hold them.
    if (masked && h.size == kDibInfoHeaderSize && size < kDibInfoHeaderSize + 12)
        return false;
    if (!ReadMasks(block, h.compression))
        return false;

    width = h.width;
    height = static_cast<int32_t>(rows);
    m_topDown = h.height < 0;
    bitsPerPixel = h.bitCount;
    paletteCount = DibPaletteEntries(block);
    if (h.bitCount == 16 && !masked)
        is565 = false;
    const uint8_t* pixels = DibPixelBits(block, is565);
    int32_t rowBytes = 0, pad = 0;
    DibRowStride(width * bitsPerPixel, rowBytes, pad);
    m_rowBytes = static_cast<size_t>(rowBytes);
    const uint64_t offset = static_cast<uint64_t>(pixels - block);
    if (offset > size || (size - offset) / m_rowBytes < static_cast<uint64_t>(rows))
        return false;
    // The palette lies before the rows (after the masks that follow a
    // 40-byte header), so it is inside the block too.
    const uint8_t* entries = block + h.size + (masked && h.size == kDibInfoHeaderSize ? 12 : 0);
    for (int32_t i = 0; i < paletteCount; ++i)
        palette[i] = ReadDibWord(entries + 4 * static_cast<size_t>(i));
    bits = pixels;
    return true;
}

bool CDIB::ReadMasks(const uint8_t* header, uint32_t compression)
{
    const uint16_t bitCount = static_cast<uint16_t>(header[14] | header[15] << 8);
    uint32_t red = 0, green = 0, blue = 0;
    if (bitCount == 16) {
        red = 0x7C00;
        green = 0x03E0;
        blue = 0x001F;
    } else if (bitCount == 32) {
        red = 0x00FF0000;
        green = 0x0000FF00;
        blue = 0x000000FF;
    } else {
        return true;
    }
    if (compression == kDibBitfields) {
        red = ReadDibWord(header + 40);
        green = ReadDibWord(header + 44);
        blue = ReadDibWord(header + 48);
        if (bitCount == 16 && ((red | green | blue) >> 16) != 0)
            return false;
    }
    // The fourth byte is alpha only when no colour claims it.
    m_alphaByte = bitCount == 32 && ((red | green | blue) & kAlpha) == 0;
    return m_red.Set(red) && m_green.Set(green) && m_blue.Set(blue);
}

const uint8_t* CDIB::Row(int32_t y) const
{
    const int32_t stored = m_topDown ? y : height - 1 - y;
    return bits + static_cast<size_t>(stored) * m_rowBytes;
}

bool CDIB::CopyTo1(CImage1& target) const
{
    if (!m_valid || bitsPerPixel != 1 || !target.Resize(width, height))
        return false;
    // The set pixels are those of the darker palette colour: bit 0 in the
    // usual black-first palette, bit 1 when the palette starts with white.
    const bool invert = PixelLuminance(&palette[0]) <= PixelLuminance(&palette[1]);
    const int32_t bytes = (width + 7) / 8;
    const uint8_t lastMask = (width & 7) ? static_cast<uint8_t>((1u << (width & 7)) - 1) : 0xff;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = Row(y);
        uint8_t* out = target.RowPtr(y);
        for (int32_t i = 0; i < bytes; ++i) {
            uint8_t b = invert ? static_cast<uint8_t>(~in[i]) : in[i];
            ReverseBits(&b);
            out[i] = b;
        }
        out[bytes - 1] &= lastMask;
    }
    return true;
}

bool CDIB::CopyTo8(CImage8& target) const
{
    if (!m_valid || bitsPerPixel != 8 || !target.Resize(width, height))
        return false;
    uint8_t coverage[256];
    for (int i = 0; i < 256; ++i)
        coverage[i] = static_cast<uint8_t>(255 - PixelLuminance(&palette[i]));
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = Row(y);
        uint8_t* out = target.PixelPtr(0, y);
        for (int32_t x = 0; x < width; ++x)
            out[x] = coverage[in[x]];
    }
    return true;
}

void CDIB::DecodeMasked(const uint8_t* row, uint32_t* out) const
{
    const int32_t bytes = bitsPerPixel / 8;
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = row + static_cast<size_t>(x) * bytes;
        const uint32_t v = bytes == 2 ? static_cast<uint32_t>(p[0] | p[1] << 8) : ReadDibWord(p);
        const uint32_t alpha = m_alphaByte ? (v & kAlpha) : kAlpha;
        out[x] = alpha | m_red.Decode(v) << 16 | m_green.Decode(v) << 8 | m_blue.Decode(v);
    }
}

bool CDIB::CopyTo32(CImage32& target) const
{
    if (!m_valid || (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    if (!target.Resize(width, height))
        return false;
    const bool plain32 = bitsPerPixel == 32 && m_alphaByte && m_red.mask == 0x00FF0000 && m_green.mask == 0x0000FF00
        && m_blue.mask == 0x000000FF;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* in = Row(y);
        uint32_t* out = target.PixelPtr(0, y);
        if (plain32) {
            std::memcpy(out, in, static_cast<size_t>(width) * 4);
        } else if (bitsPerPixel == 24) {
            for (int32_t x = 0; x < width; ++x) {
                const uint8_t* p = in + static_cast<size_t>(x) * 3;
                out[x] = kAlpha | static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0];
            }
        } else {
            DecodeMasked(in, out);
        }
    }
    // Most producers leave the fourth byte 0 rather than meaning "invisible".
    if (bitsPerPixel == 32 && target.IsTransparent())
        target.Operate(1, kAlpha);
    return true;
}

} // namespace kiln
