/*
 * Decodes packed bitmap headers byte by byte, so neither alignment nor the machine's byte order
 * matters. ReadDibHeader checks sizes and fills a struct. DibPaletteEntries and DibPixelBits work
 * on the raw bytes and take no block size, so the caller has to check the length first; the second
 * uses the first to step over the palette.
 */
#include "image/DibHeader.h"

namespace kiln {

namespace {

uint16_t ReadHalf(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

int32_t ReadInt(const uint8_t* p)
{
    return static_cast<int32_t>(ReadDibWord(p));
}

// Masks count only at 16 and 32 bits; a 24-bit header with the same compression value is treated
// as having none.
bool HasMasks(uint32_t compression, uint16_t bitCount)
{
    return compression == kDibBitfields && (bitCount == 16 || bitCount == 32);
}

} // namespace

uint32_t ReadDibWord(const uint8_t* p)
{
    // Each byte is widened before its shift: a top byte of 0x80 or more, shifted by 24 as an int,
    // would not fit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16
        | static_cast<uint32_t>(p[3]) << 24;
}

bool ReadDibHeader(const uint8_t* block, size_t size, TDibHeader& out, bool acceptCore)
{
    // Tested first, since a 12-byte header would fail the info header's size checks below.
    if (acceptCore && block && size >= kDibCoreHeaderSize && ReadDibWord(block) == kDibCoreHeaderSize) {
        out = TDibHeader {};
        out.size = kDibCoreHeaderSize;
        out.width = ReadHalf(block + 4);
        out.height = ReadHalf(block + 6);
        out.bitCount = ReadHalf(block + 10);
        return true;
    }
    // On failure out keeps its old contents.
    if (!block || size < kDibInfoHeaderSize)
        return false;
    const uint32_t headerSize = ReadDibWord(block);
    if (headerSize < kDibInfoHeaderSize || headerSize > size)
        return false;
    out.size = headerSize;
    out.width = ReadInt(block + 4);
    out.height = ReadInt(block + 8);
    out.bitCount = ReadHalf(block + 14);
    out.compression = ReadDibWord(block + 16);
    out.colorsUsed = ReadDibWord(block + 32);
    out.pixelsPerMetreX = ReadInt(block + 24);
    return true;
}

int32_t DibPaletteEntries(const uint8_t* header)
{
    if (ReadDibWord(header) == kDibCoreHeaderSize) {
        const uint16_t bits = ReadHalf(header + 10);
        return bits <= 8 ? 1 << bits : 0;
    }
    const uint16_t bits = ReadHalf(header + 14);
    uint32_t count = ReadDibWord(header + 32);
    if (count == 0)
        count = bits <= 8 ? 1u << bits : 0;
    return count > 256 ? 0 : static_cast<int32_t>(count);
}

const uint8_t* DibPixelBits(const uint8_t* header, bool& is565)
{
    const uint32_t headerSize = ReadDibWord(header);
    // For a 40-byte header with 8 bits per pixel and colour count 0, this is 40 + 4 * 256 = 1064
    // bytes in.
    const uint8_t* bits = header + headerSize + 4 * static_cast<size_t>(DibPaletteEntries(header));
    if (headerSize == kDibCoreHeaderSize)
        return bits;
    const uint16_t bitCount = ReadHalf(header + 14);
    const uint32_t compression = ReadDibWord(header + 16);
    if (!HasMasks(compression, bitCount))
        return bits;
    // The masks sit at offset 40 in every header version; only the 40-byte
    // header has them after itself, the longer ones hold them inside.
    if (bitCount == 16)
        is565 = ReadDibWord(header + 44) == 0x07E0;
    return headerSize == kDibInfoHeaderSize ? bits + 12 : bits;
}

} // namespace kiln
