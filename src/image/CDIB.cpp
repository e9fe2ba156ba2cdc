#include "image/CDIB.h"

#include "image/BitRows.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageBase.h"
#include "image/DibHeader.h"
#include "util/PixelTypes.h"
#include "util/SmallMath.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace kiln {

namespace {

constexpr uint32_t kV2HeaderSize = 52;
constexpr uint32_t kV3HeaderSize = 56;
constexpr uint32_t kV4HeaderSize = 108;
constexpr uint32_t kV5HeaderSize = 124;
constexpr uint32_t kAlpha = 0xff000000u;
// Up to this many pixels a run-length picture may leave any share of them
// to its escapes (icons and sprites jump over their background); above it
// the runs must code at least one pixel in kRunCodedShare.
constexpr int64_t kRunSkipFreePixels = int64_t { 1 } << 24;
constexpr int64_t kRunCodedShare = 64;

bool KnownDepth(uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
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

CDIB::CDIB(const void* block, size_t size, DibLayout layout)
{
    m_valid = Validate(static_cast<const uint8_t*>(block), size, layout);
    if (!m_valid) {
        width = height = bitsPerPixel = 0;
        bits = nullptr;
    }
}

bool CDIB::Validate(const uint8_t* block, size_t size, DibLayout layout)
{
    const bool file = layout == DibLayout::kFile;
    if (!block)
        return false;
    size_t headerAt = 0;
    uint32_t pixelOffset = 0;
    if (file) {
        if (size < kDibFileHeaderSize || block[0] != 'B' || block[1] != 'M')
            return false;
        pixelOffset = ReadDibWord(block + 10);
        headerAt = kDibFileHeaderSize;
    }
    const uint8_t* header = block + headerAt;
    const size_t room = size - headerAt;
    TDibHeader h;
    if (!ReadDibHeader(header, room, h, file))
        return false;
    const bool core = h.size == kDibCoreHeaderSize;
    // Files also come with the core header and the two short versions of
    // the longer headers (colour masks, then an alpha mask).
    const bool fileOnly = core || h.size == kV2HeaderSize || h.size == kV3HeaderSize;
    if (h.size != kDibInfoHeaderSize && h.size != kV4HeaderSize && h.size != kV5HeaderSize && !(file && fileOnly))
        return false;
    if (!KnownDepth(h.bitCount) || (h.bitCount == 4 && !file))
        return false;
    const bool masked = h.compression == kDibBitfields && (h.bitCount == 16 || h.bitCount == 32);
    const bool rle
        = file && ((h.compression == kDibRle8 && h.bitCount == 8) || (h.compression == kDibRle4 && h.bitCount == 4));
    if (h.compression != kDibRgb && !masked && !rle)
        return false;
    // Run-length data is always stored bottom-up.
    if (rle && h.height < 0)
        return false;
    const int64_t rows = h.height < 0 ? -static_cast<int64_t>(h.height) : h.height;
    if (!SideInRange(h.width) || !SideInRange(rows))
        return false;
    // A longer colour table than the pixel layout allows would misplace the
    // rows; the header cannot be trusted.
    if (h.colorsUsed > 256)
        return false;
    // The 40-byte header is followed by the masks; longer ones hold them.
    const size_t maskBytes = masked && h.size == kDibInfoHeaderSize ? 12 : 0;
    if (room < h.size + maskBytes)
        return false;
    if (!ReadMasks(header, h.size, h.bitCount, h.compression))
        return false;

    width = h.width;
    height = static_cast<int32_t>(rows);
    m_topDown = h.height < 0;
    m_ppmX = h.pixelsPerMetreX;
    bitsPerPixel = h.bitCount;
    paletteCount = DibPaletteEntries(header);
    if (h.bitCount == 16 && !masked)
        is565 = false;

    // Core palettes hold blue, green, red; the others a fourth byte too.
    const size_t entryBytes = core ? 3 : 4;
    const size_t paletteAt = headerAt + h.size + maskBytes;
    if ((size - paletteAt) / entryBytes < static_cast<size_t>(paletteCount))
        return false;
    size_t pixelsAt = 0;
    if (file) {
        pixelsAt = paletteAt + entryBytes * static_cast<size_t>(paletteCount);
        // The offset the file gives wins, as long as it leaves the header
        // whole; writers put gaps or extra profile data before the rows.
        if (pixelOffset != 0) {
            if (pixelOffset < headerAt + h.size || pixelOffset > size)
                return false;
            pixelsAt = pixelOffset;
        }
        if (h.bitCount == 16)
            is565 = masked && m_green.mask == 0x07E0;
    } else {
        pixelsAt = static_cast<size_t>(DibPixelBits(header, is565) - block);
    }
    if (pixelsAt > size)
        return false;
    for (int32_t i = 0; i < paletteCount; ++i) {
        const uint8_t* e = block + paletteAt + entryBytes * static_cast<size_t>(i);
        palette[i] = static_cast<uint32_t>(e[0]) | static_cast<uint32_t>(e[1]) << 8 | static_cast<uint32_t>(e[2]) << 16;
    }
    // A file's pixel naming an entry past its palette is black.
    if (file)
        for (int32_t i = paletteCount; i < 256; ++i)
            palette[i] = 0;
    bits = block + pixelsAt;
    if (rle) {
        m_rle = true;
        m_runBytes = size - pixelsAt;
        return WalkRuns(nullptr);
    }
    int32_t rowBytes = 0, pad = 0;
    DibRowStride(width * bitsPerPixel, rowBytes, pad);
    m_rowBytes = static_cast<size_t>(rowBytes);
    return (size - pixelsAt) / m_rowBytes >= static_cast<uint64_t>(rows);
}

bool CDIB::ReadMasks(const uint8_t* header, uint32_t headerSize, uint16_t bitCount, uint32_t compression)
{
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
    // A 32-bit header from the third version on may name the alpha bits
    // outright; a mask that overlaps a colour names nothing.
    uint32_t alpha = 0;
    if (bitCount == 32 && headerSize >= kV3HeaderSize) {
        alpha = ReadDibWord(header + 52);
        if ((alpha & (red | green | blue)) != 0)
            alpha = 0;
    }
    return m_red.Set(red) && m_green.Set(green) && m_blue.Set(blue) && (m_alpha.Set(alpha) || m_alpha.Set(0));
}

const uint8_t* CDIB::Row(int32_t y) const
{
    const int32_t stored = m_topDown ? y : height - 1 - y;
    return bits + static_cast<size_t>(stored) * m_rowBytes;
}

void CDIB::Row1(int32_t y, uint8_t* out) const
{
    // The set pixels are those of the darker palette colour: bit 0 in the
    // usual black-first palette, bit 1 when the palette starts with white.
    const bool invert = PixelLuminance(&palette[0]) <= PixelLuminance(&palette[1]);
    const int32_t bytes = (width + 7) / 8;
    const uint8_t lastMask = (width & 7) ? static_cast<uint8_t>((1u << (width & 7)) - 1) : 0xff;
    const uint8_t* in = Row(y);
    for (int32_t i = 0; i < bytes; ++i) {
        uint8_t b = invert ? static_cast<uint8_t>(~in[i]) : in[i];
        ReverseBits(&b);
        out[i] = b;
    }
    out[bytes - 1] &= lastMask;
}

void CDIB::RowIndices(int32_t y, uint8_t* out) const
{
    const uint8_t* in = Row(y);
    if (bitsPerPixel == 8) {
        std::memcpy(out, in, static_cast<size_t>(width));
    } else if (bitsPerPixel == 4) {
        for (int32_t x = 0; x < width; ++x)
            out[x] = static_cast<uint8_t>((x & 1) ? in[x >> 1] & 15 : in[x >> 1] >> 4);
    } else {
        for (int32_t x = 0; x < width; ++x)
            out[x] = static_cast<uint8_t>((in[x >> 3] >> (7 - (x & 7))) & 1);
    }
}

bool CDIB::CopyTo1(CImage1& target) const
{
    if (!m_valid || bitsPerPixel != 1 || !target.Resize(width, height))
        return false;
    for (int32_t y = 0; y < height; ++y)
        Row1(y, target.RowPtr(y));
    return true;
}

bool CDIB::CopyTo8(CImage8& target) const
{
    if (!m_valid || bitsPerPixel != 8 || m_rle || !target.Resize(width, height))
        return false;
    uint8_t coverage[256];
    for (int i = 0; i < 256; ++i)
        coverage[i] = static_cast<uint8_t>(255 - PixelLuminance(&palette[i]));
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* out = target.PixelPtr(0, y);
        RowIndices(y, out);
        for (int32_t x = 0; x < width; ++x)
            out[x] = coverage[out[x]];
    }
    return true;
}

void CDIB::DecodeMasked(const uint8_t* row, uint32_t* out) const
{
    const int32_t bytes = bitsPerPixel / 8;
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* p = row + static_cast<size_t>(x) * bytes;
        const uint32_t v = bytes == 2 ? static_cast<uint32_t>(p[0] | p[1] << 8) : ReadDibWord(p);
        const uint32_t alpha = m_alpha.mask ? m_alpha.Decode(v) << 24 : m_alphaByte ? (v & kAlpha) : kAlpha;
        out[x] = alpha | m_red.Decode(v) << 16 | m_green.Decode(v) << 8 | m_blue.Decode(v);
    }
}

void CDIB::Row32(int32_t y, uint32_t* out) const
{
    const uint8_t* in = Row(y);
    if (bitsPerPixel <= 8) {
        uint32_t colours[256];
        for (int i = 0; i < 256; ++i)
            colours[i] = kAlpha | (palette[i] & 0x00FFFFFFu);
        // The indices go through out's own memory: four bytes a pixel hold
        // them with room to spare, and the colours overwrite them in order.
        auto* indices = reinterpret_cast<uint8_t*>(out) + static_cast<size_t>(width) * 3;
        RowIndices(y, indices);
        for (int32_t x = 0; x < width; ++x)
            out[x] = colours[indices[x]];
    } else if (bitsPerPixel == 32 && m_alphaByte && m_red.mask == 0x00FF0000 && m_green.mask == 0x0000FF00
        && m_blue.mask == 0x000000FF && (m_alpha.mask == 0 || m_alpha.mask == kAlpha)) {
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

bool CDIB::WalkRuns(const RowSink* rows) const
{
    const bool four = bitsPerPixel == 4;
    const uint8_t* p = bits;
    const uint8_t* const end = bits + m_runBytes;
    // Pixels the runs skip keep the first palette colour.
    const uint32_t background = kAlpha | (palette[0] & 0x00FFFFFFu);
    std::vector<uint32_t> line;
    if (rows)
        line.assign(static_cast<size_t>(width), background);
    // Positions count from the bottom row, as the data is stored; pixels
    // that a run or a jump would put outside the image are dropped. Rows
    // only ever move on, so each is handed over once it is left.
    int64_t x = 0, row = 0, coded = 0;
    auto put = [&](uint8_t index) {
        if (x < width && row < height) {
            ++coded;
            if (rows)
                line[static_cast<size_t>(x)] = kAlpha | (palette[index] & 0x00FFFFFFu);
        }
        ++x;
    };
    auto moveTo = [&](int64_t next) {
        if (rows)
            for (; row < next && row < height; ++row) {
                (*rows)(static_cast<int32_t>(height - 1 - row), line.data());
                std::fill(line.begin(), line.end(), background);
            }
        row = next;
    };
    bool whole = false;
    while (end - p >= 2) {
        const uint8_t count = p[0];
        const uint8_t value = p[1];
        p += 2;
        if (count > 0) {
            // A repeated byte: two alternating pixels at 4 bits.
            for (int i = 0; i < count; ++i)
                put(four ? static_cast<uint8_t>((i & 1) ? value & 15 : value >> 4) : value);
            continue;
        }
        if (value == 0) { // end of line
            x = 0;
            moveTo(row + 1);
        } else if (value == 1) { // end of picture
            // It ends the last row or follows it; earlier it would leave
            // rows the stream never reached.
            whole = row >= height - 1;
            break;
        } else if (value == 2) { // jump right and up
            if (end - p < 2)
                return false;
            x += p[0];
            moveTo(row + p[1]);
            p += 2;
        } else { // literal pixels, padded to an even byte count
            const size_t bytes = four ? (value + 1u) / 2 : value;
            const size_t padded = (bytes + 1) & ~static_cast<size_t>(1);
            if (static_cast<size_t>(end - p) < padded)
                return false;
            for (int i = 0; i < value; ++i)
                put(four ? static_cast<uint8_t>((i & 1) ? p[i >> 1] & 15 : p[i >> 1] >> 4) : p[i]);
            p += padded;
        }
    }
    // Data that stops without its end mark is whole only when every row
    // has been ended.
    whole = whole || row >= height;
    // A large picture whose stream codes almost none of its pixels is no
    // picture: ends of lines and jumps would otherwise buy a page of
    // gigabytes for a few kilobytes of escapes.
    const int64_t pixels = int64_t { width } * height;
    if (!whole || (pixels > kRunSkipFreePixels && coded < pixels / kRunCodedShare))
        return false;
    moveTo(height);
    return true;
}

bool CDIB::RunRows32(const RowSink& rows) const
{
    return m_valid && m_rle && WalkRuns(&rows);
}

bool CDIB::ConvertTo32(CImage32& target, ZeroAlpha zeroAlpha) const
{
    if (!m_valid || !target.Resize(width, height))
        return false;
    if (m_rle) {
        const RowSink rows = [&](int32_t y, const uint32_t* row) {
            std::memcpy(target.PixelPtr(0, y), row, static_cast<size_t>(width) * 4);
        };
        return WalkRuns(&rows);
    }
    for (int32_t y = 0; y < height; ++y)
        Row32(y, target.PixelPtr(0, y));
    // Most producers leave the fourth byte 0 rather than meaning "invisible".
    if (bitsPerPixel == 32 && zeroAlpha == ZeroAlpha::kOpaque && target.IsTransparent())
        target.Operate(1, kAlpha);
    return true;
}

bool CDIB::CopyTo32(CImage32& target, ZeroAlpha zeroAlpha) const
{
    if (!m_valid || (bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    return ConvertTo32(target, zeroAlpha);
}

} // namespace kiln
