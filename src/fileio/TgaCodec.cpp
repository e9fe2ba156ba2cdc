#include "fileio/TgaCodec.h"

#include <cstring>
#include <new>

#include "image/CImage32.h"
#include "image/ImageLimits.h"
#include "image/ImportBudget.h"
#include "util/CFileRead.h"

namespace kiln {

bool TgaSource::Read(void* out, size_t n)
{
    if (n > Remaining())
        return false;
    if (n > 0)
        std::memcpy(out, data + position, n);
    position += n;
    return true;
}

namespace {

// Five bits to eight with the top bits repeated below them, so 31 is full
// white (255) and 0 stays black; a plain shift would stop at 248.
uint8_t Widen5(unsigned v)
{
    return static_cast<uint8_t>(v << 3 | v >> 2);
}

bool ReadU8(TgaSource& source, uint8_t& value)
{
    return source.Read(&value, 1);
}

bool ReadU16(TgaSource& source, uint16_t& value)
{
    uint8_t bytes[2];
    if (!source.Read(bytes, 2))
        return false;
    value = static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
    return true;
}

bool IsEntryBits(uint8_t bits)
{
    return bits == 16 || bits == 24 || bits == 32;
}
bool IsPixelBits(uint8_t bits)
{
    return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

size_t PixelCount(const TgaImage& image)
{
    return static_cast<size_t>(image.width) * image.height;
}

// The header, each field checked as it arrives.
int ReadHeader(TgaImage& image, TgaSource& source)
{
    if (!ReadU8(source, image.idLength) || !ReadU8(source, image.colorMapType))
        return kTgaShortRead;
    if (image.colorMapType > 1)
        return kTgaBadColorMapType;
    if (!ReadU8(source, image.imageType))
        return kTgaShortRead;
    if (image.imageType == 0)
        return kTgaNoImageData;
    switch (image.imageType) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 10:
    case 11:
        break;
    default:
        return kTgaBadImageType;
    }
    if (TgaIsColorMapped(image) && image.colorMapType != 1)
        return kTgaMappedWithoutMap;
    if (!TgaIsColorMapped(image) && image.colorMapType != 0)
        return kTgaMapWithoutMapping;
    if (!ReadU16(source, image.colorMapFirst) || !ReadU16(source, image.colorMapLength)
        || !ReadU8(source, image.colorMapEntryBits))
        return kTgaShortRead;
    if (image.colorMapType == 1) {
        if (image.colorMapLength == 0)
            return kTgaEmptyColorMap;
        if (!IsEntryBits(image.colorMapEntryBits))
            return kTgaBadEntryBits;
    }
    if (!ReadU16(source, image.originX) || !ReadU16(source, image.originY) || !ReadU16(source, image.width)
        || !ReadU16(source, image.height))
        return kTgaShortRead;
    // The format allows 65535, the program's images stop short of that.
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide)
        return kTgaBadSize;
    if (!ReadU8(source, image.pixelBits))
        return kTgaShortRead;
    if (!IsPixelBits(image.pixelBits) || (TgaIsColorMapped(image) && image.pixelBits != 8))
        return kTgaBadPixelBits;
    if (!ReadU8(source, image.descriptor))
        return kTgaShortRead;
    return kTgaOk;
}

int ReadBody(TgaImage& image, TgaSource& source)
{
    if (image.idLength != 0) {
        image.idData.resize(image.idLength);
        if (!source.Read(image.idData.data(), image.idLength))
            return kTgaShortRead;
    }
    if (image.colorMapType == 1) {
        const size_t entry = image.colorMapEntryBits / 8u;
        const size_t stored = image.colorMapLength * entry;
        if (stored > source.Remaining())
            return kTgaShortRead;
        image.colorMap.assign((image.colorMapFirst + image.colorMapLength) * entry, 0);
        source.Read(image.colorMap.data() + image.colorMapFirst * entry, stored);
    }
    if (TgaIsRle(image))
        return TgaDecodeRle(image, source);
    const size_t bytes = PixelCount(image) * (image.pixelBits / 8u);
    // Checked before the buffer is had, so a header cannot claim gigabytes
    // that the file does not hold.
    if (bytes > source.Remaining())
        return kTgaShortRead;
    image.pixels.resize(bytes);
    source.Read(image.pixels.data(), bytes);
    return kTgaOk;
}

} // namespace

bool TgaIsColorMapped(const TgaImage& image)
{
    return image.imageType == 1 || image.imageType == 9;
}
bool TgaIsRle(const TgaImage& image)
{
    return image.imageType >= 9 && image.imageType <= 11;
}
bool TgaIsRightToLeft(const TgaImage& image)
{
    return (image.descriptor & 0x10) != 0;
}
bool TgaIsTopToBottom(const TgaImage& image)
{
    return (image.descriptor & 0x20) != 0;
}

int TgaRead(TgaImage& image, TgaSource& source)
{
    TgaFree(image);
    int code;
    try {
        code = ReadHeader(image, source);
        if (code == kTgaOk)
            code = ReadBody(image, source);
    } catch (const std::bad_alloc&) {
        code = kTgaOutOfMemory;
    }
    if (code != kTgaOk)
        TgaFree(image);
    return code;
}

int TgaDecodeRle(TgaImage& image, TgaSource& source)
{
    const size_t pixelBytes = image.pixelBits / 8u;
    if (pixelBytes == 0)
        return kTgaBadPixelBits;
    const size_t total = PixelCount(image) * pixelBytes;
    image.pixels.clear();
    try {
        // The buffer grows with the packets read, so its size stays in
        // proportion to the file however large the header claims the picture.
        while (image.pixels.size() < total) {
            uint8_t header;
            if (!ReadU8(source, header))
                return kTgaShortRead;
            const size_t length = (header & 0x7Fu) + 1;
            const size_t bytes = length * pixelBytes;
            if (header & 0x80) {
                uint8_t pixel[4];
                if (!source.Read(pixel, pixelBytes))
                    return kTgaShortRead;
                if (image.pixels.size() + bytes > total)
                    return kTgaRunTooLong;
                for (size_t i = 0; i < length; ++i)
                    image.pixels.insert(image.pixels.end(), pixel, pixel + pixelBytes);
            } else {
                if (image.pixels.size() + bytes > total)
                    return kTgaRunTooLong;
                if (bytes > source.Remaining())
                    return kTgaShortRead;
                image.pixels.insert(
                    image.pixels.end(), source.data + source.position, source.data + source.position + bytes);
                source.position += bytes;
            }
        }
    } catch (const std::bad_alloc&) {
        return kTgaOutOfMemory;
    }
    return kTgaOk;
}

int TgaExpandColorMap(TgaImage& image)
{
    if (!TgaIsColorMapped(image))
        return kTgaNotMapped;
    if (image.pixelBits != 8)
        return kTgaBadPixelBits;
    if (image.colorMapEntryBits != 8 && !IsEntryBits(image.colorMapEntryBits))
        return kTgaBadEntryBits;
    const size_t entry = image.colorMapEntryBits / 8u;
    const size_t count = PixelCount(image);
    const size_t entries = static_cast<size_t>(image.colorMapFirst) + image.colorMapLength;
    if (image.pixels.size() < count || image.colorMap.size() < entries * entry)
        return kTgaShortRead;
    try {
        image.pixels.resize(count * entry);
    } catch (const std::bad_alloc&) {
        return kTgaOutOfMemory;
    }
    uint8_t* pixels = image.pixels.data();
    // From the last pixel back, so that no index is overwritten before it is read.
    for (size_t i = count; i-- > 0;) {
        const size_t index = pixels[i];
        if (index >= entries)
            return kTgaIndexOutsideMap;
        std::memmove(pixels + i * entry, image.colorMap.data() + index * entry, entry);
    }
    image.imageType = 2;
    image.pixelBits = image.colorMapEntryBits;
    image.colorMap.clear();
    image.colorMap.shrink_to_fit();
    image.colorMapType = 0;
    image.colorMapFirst = 0;
    image.colorMapLength = 0;
    image.colorMapEntryBits = 0;
    return kTgaOk;
}

const uint8_t* TgaPixelAddress(const TgaImage& image, int32_t x, int32_t y)
{
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return nullptr;
    const size_t row = TgaIsTopToBottom(image) ? y : image.height - 1 - y;
    const size_t column = TgaIsRightToLeft(image) ? image.width - 1 - x : x;
    const size_t offset = (row * image.width + column) * (image.pixelBits / 8u);
    if (offset + image.pixelBits / 8u > image.pixels.size())
        return nullptr;
    return image.pixels.data() + offset;
}

int TgaGetPixel(const uint8_t* pixel, int32_t pixelBits, uint8_t* blue, uint8_t* green, uint8_t* red, uint8_t* alpha)
{
    uint8_t b, g, r, a = 0;
    switch (pixelBits) {
    case 8:
        b = g = r = pixel[0];
        break;
    case 16: {
        const unsigned word = pixel[0] | pixel[1] << 8;
        b = Widen5(word & 0x1F);
        g = Widen5(word >> 5 & 0x1F);
        r = Widen5(word >> 10 & 0x1F);
        a = static_cast<uint8_t>(word >> 15);
        break;
    }
    case 24:
    case 32:
        b = pixel[0];
        g = pixel[1];
        r = pixel[2];
        if (pixelBits == 32)
            a = pixel[3];
        break;
    default:
        return kTgaBadPixelBits;
    }
    if (blue)
        *blue = b;
    if (green)
        *green = g;
    if (red)
        *red = r;
    if (alpha)
        *alpha = a;
    return kTgaOk;
}

void TgaFree(TgaImage& image)
{
    image.idData = {};
    image.colorMap = {};
    image.pixels = {};
}

bool LoadTgaData(CImage32* output, const uint8_t* data, size_t size)
{
    if (!output)
        return false;
    TgaImage image;
    TgaSource source { data, size, 0 };
    if (TgaRead(image, source) != kTgaOk)
        return false;
    if (TgaIsColorMapped(image) && TgaExpandColorMap(image) != kTgaOk)
        return false;
    if (!CheckImportBudget(image.width, image.height, 32) || !output->Resize(image.width, image.height))
        return false;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            uint8_t b = 0, g = 0, r = 0, a = 0;
            TgaGetPixel(TgaPixelAddress(image, x, y), image.pixelBits, &b, &g, &r, &a);
            // Only 32-bit pixels carry alpha; the 16-bit attribute bit is not one.
            const uint32_t alpha = image.pixelBits == 32 ? a : 0xFFu;
            output->SetPixel(x, y, alpha << 24 | uint32_t { r } << 16 | uint32_t { g } << 8 | b);
        }
    }
    return true;
}

bool LoadTgaFile(CImage32* output, const std::string& path)
{
    if (!output)
        return false;
    CFileRead file;
    if (!file.Load(path))
        return false;
    return LoadTgaData(output, file.GetData(), static_cast<size_t>(file.GetSize()));
}

} // namespace kiln
