#include "fileio/TgaCodec.h"

#include "fileio/CByteSource.h"
#include "fileio/ImageReduced.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "image/CImage32.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"
#include "image/ImportBudget.h"
#include "util/CFileRead.h"
#include "util/Progress.h"

namespace kiln {

bool TgaSource::Read(void* out, size_t n)
{
    if (n > Remaining())
        return false;
    if (file) {
        // The file's own position stays where the last read left it while
        // raw rows are passed over by moving this one; packet headers come
        // a byte at a time, from the file's buffer.
        if ((file->Position() != static_cast<int64_t>(position) && !file->SeekTo(static_cast<int64_t>(position)))
            || !(n == 1 ? file->ReadByte(*static_cast<uint8_t*>(out)) : file->Read(out, static_cast<int64_t>(n))))
            return false;
    } else if (n > 0) {
        std::memcpy(out, data + position, n);
    }
    position += n;
    return true;
}

const uint8_t* TgaSource::Take(size_t n, std::vector<uint8_t>& scratch)
{
    if (!file) {
        if (n > Remaining())
            return nullptr;
        position += n;
        return data + position - n;
    }
    scratch.resize(n);
    return Read(scratch.data(), n) ? scratch.data() : nullptr;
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

// The identification field and the colour map.
int ReadIdAndMap(TgaImage& image, TgaSource& source)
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
    return kTgaOk;
}

int ReadBody(TgaImage& image, TgaSource& source)
{
    if (const int code = ReadIdAndMap(image, source); code != kTgaOk)
        return code;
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

// count copies of the pixelBytes bytes of pixel at out, by doubling: a run
// costs a few block copies, not one call per pixel.
void FillRun(uint8_t* out, const uint8_t* pixel, size_t pixelBytes, size_t count)
{
    if (count == 0)
        return;
    if (pixelBytes == 1) {
        std::memset(out, pixel[0], count);
        return;
    }
    std::memcpy(out, pixel, pixelBytes);
    const size_t total = count * pixelBytes;
    for (size_t done = pixelBytes; done < total;) {
        const size_t n = std::min(done, total - done);
        std::memcpy(out + done, out, n);
        done += n;
    }
}

// Stored pixels of one depth as 0xAARRGGBB: only 32-bit pixels carry
// alpha, the 16-bit attribute bit is not one.
void ConvertPixels(const uint8_t* in, uint32_t* out, int32_t count, int32_t pixelBits)
{
    switch (pixelBits) {
    case 8:
        for (int32_t x = 0; x < count; ++x)
            out[x] = 0xFF000000u | uint32_t { in[x] } * 0x010101u;
        break;
    case 16:
        for (int32_t x = 0; x < count; ++x) {
            const unsigned word = in[2 * x] | in[2 * x + 1] << 8;
            out[x] = 0xFF000000u | uint32_t { Widen5(word >> 10 & 0x1F) } << 16
                | uint32_t { Widen5(word >> 5 & 0x1F) } << 8 | Widen5(word & 0x1F);
        }
        break;
    case 24:
        for (int32_t x = 0; x < count; ++x)
            out[x] = 0xFF000000u | uint32_t { in[3 * x + 2] } << 16 | uint32_t { in[3 * x + 1] } << 8 | in[3 * x];
        break;
    default:
        for (int32_t x = 0; x < count; ++x)
            out[x] = uint32_t { in[4 * x + 3] } << 24 | uint32_t { in[4 * x + 2] } << 16
                | uint32_t { in[4 * x + 1] } << 8 | in[4 * x];
        break;
    }
}

// The pixels of a file a stored row at a time, converted to 0xAARRGGBB:
// raw rows straight from the bytes, run-length packets carried on across
// row ends, colour indices through the map. Only one row is held, so a
// picture goes straight into its image.
class CTgaRows {
public:
    CTgaRows(const TgaImage& image, TgaSource& source)
        : m_image(image)
        , m_source(source)
        , m_pixelBytes(image.pixelBits / 8u)
        , m_stored(static_cast<size_t>(image.width) * m_pixelBytes)
    {
        if (TgaIsColorMapped(image)) {
            const size_t entry = image.colorMapEntryBits / 8u;
            m_entries.resize(image.colorMap.size() / entry);
            ConvertPixels(image.colorMap.data(), m_entries.data(), static_cast<int32_t>(m_entries.size()),
                image.colorMapEntryBits);
        }
    }

    // Whether the bytes left can code the picture at all: raw rows need
    // every byte, run packets at least one packet per 128 pixels.
    bool CouldHold() const
    {
        const size_t pixels = PixelCount(m_image);
        if (!TgaIsRle(m_image))
            return pixels * m_pixelBytes <= m_source.Remaining();
        return (pixels + 127) / 128 * (1 + m_pixelBytes) <= m_source.Remaining();
    }

    // The next stored row into out (width pixels, left to right as shown).
    int Next(uint32_t* out)
    {
        const uint8_t* bytes = nullptr;
        if (TgaIsRle(m_image)) {
            m_row.resize(m_stored);
            if (const int code = Unpack(m_row.data()); code != kTgaOk)
                return code;
            bytes = m_row.data();
        } else {
            bytes = m_source.Take(m_stored, m_row);
            if (!bytes)
                return kTgaShortRead;
        }
        const int32_t width = m_image.width;
        if (!m_entries.empty()) {
            for (int32_t x = 0; x < width; ++x) {
                if (bytes[x] >= m_entries.size())
                    return kTgaIndexOutsideMap;
                out[x] = m_entries[bytes[x]];
            }
            // Only 32-bit entries carry alpha.
            if (m_image.colorMapEntryBits != 32)
                for (int32_t x = 0; x < width; ++x)
                    out[x] |= 0xFF000000u;
        } else {
            ConvertPixels(bytes, out, width, m_image.pixelBits);
        }
        if (TgaIsRightToLeft(m_image))
            std::reverse(out, out + width);
        return kTgaOk;
    }

    // Passes the next stored row over: raw rows cost nothing, packed ones
    // are unpacked but not converted.
    int Skip()
    {
        if (TgaIsRle(m_image)) {
            m_row.resize(m_stored);
            return Unpack(m_row.data());
        }
        if (m_stored > m_source.Remaining())
            return kTgaShortRead;
        m_source.position += m_stored;
        return kTgaOk;
    }

    // After the last row: a packet running on past the picture is wrong.
    int Finish() const { return m_left == 0 ? kTgaOk : kTgaRunTooLong; }

private:
    // One row's bytes from the packets, the packet in hand carried over.
    int Unpack(uint8_t* out)
    {
        size_t done = 0;
        while (done < m_stored) {
            if (m_left == 0) {
                uint8_t header = 0;
                if (!ReadU8(m_source, header))
                    return kTgaShortRead;
                m_left = (header & 0x7Fu) + 1;
                m_run = (header & 0x80) != 0;
                if (m_run && !m_source.Read(m_pixel, m_pixelBytes))
                    return kTgaShortRead;
            }
            const size_t take = std::min(m_left, (m_stored - done) / m_pixelBytes);
            if (m_run) {
                FillRun(out + done, m_pixel, m_pixelBytes, take);
            } else if (!m_source.Read(out + done, take * m_pixelBytes)) {
                return kTgaShortRead;
            }
            done += take * m_pixelBytes;
            m_left -= take;
        }
        return kTgaOk;
    }

    const TgaImage& m_image;
    TgaSource& m_source;
    size_t m_pixelBytes;
    size_t m_stored;
    std::vector<uint8_t> m_row;
    std::vector<uint32_t> m_entries;
    size_t m_left = 0;
    bool m_run = false;
    uint8_t m_pixel[4] = {};
};

// Header, identification and map: what the rows are read with.
bool ReadToRows(TgaImage& image, TgaSource& source)
{
    return ReadHeader(image, source) == kTgaOk && ReadIdAndMap(image, source) == kTgaOk;
}

// Header, identification and map of a whole file in memory, then its rows
// each handed to put(y, row) at the row it shows on, with progress after
// each; sized(width, height) makes the target once the file is known to
// hold the picture and the import budget allows it. False on any failure or
// when progress asks to stop.
template <class Sized, class Put>
bool DecodeTgaRows(const uint8_t* data, size_t size, ProgressCallback progress, Sized sized, Put put)
{
    TgaImage image;
    TgaSource source { data, size, 0 };
    try {
        if (!ReadToRows(image, source))
            return false;
        CTgaRows rows(image, source);
        if (!rows.CouldHold() || !CheckImportBudget(image.width, image.height, 32) || !sized(image.width, image.height))
            return false;
        std::vector<uint32_t> row(image.width);
        for (int32_t r = 0; r < image.height; ++r) {
            if (rows.Next(row.data()) != kTgaOk)
                return false;
            put(TgaIsTopToBottom(image) ? r : image.height - 1 - r, row.data());
            if (!ReportProgress(progress, r + 1, image.height))
                return false;
        }
        return rows.Finish() == kTgaOk;
    } catch (const std::bad_alloc&) {
        return false;
    }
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
                const size_t at = image.pixels.size();
                image.pixels.resize(at + bytes);
                FillRun(image.pixels.data() + at, pixel, pixelBytes, length);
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
    // Decoded aside: the output changes only when the whole file was read.
    CImage32 image;
    const bool read = DecodeTgaRows(
        data, size, nullptr, [&](int32_t w, int32_t h) { return image.Resize(w, h); },
        [&](int32_t y, const uint32_t* row) {
            std::memcpy(image.PixelPtr(0, y), row, static_cast<size_t>(image.width) * 4);
        });
    if (read)
        *output = image;
    return read;
}

bool LoadTgaTiles(CImageTile32& output, const uint8_t* data, size_t size, ProgressCallback progress)
{
    output.FreeTiles();
    const bool read = DecodeTgaRows(
        data, size, progress, [&](int32_t w, int32_t h) { return output.Resize(w, h); },
        [&](int32_t y, const uint32_t* row) {
            // WriteRow reads whole tile pieces, wider than the picture's row:
            // the row goes through the tiles' own row buffer, whose tail
            // stays clear.
            std::memcpy(output.RowBuffer(), row, static_cast<size_t>(output.Width()) * 4);
            output.WriteRow(output.RowBuffer(), 0, y, output.Width());
        });
    if (!read)
        output.FreeTiles();
    return read;
}

namespace {

bool ReadTgaReducedOf(
    TReducedPicture& picture, TgaSource& source, int32_t keepSide, int32_t cornerWidth, int32_t cornerHeight)
{
    TgaImage image;
    try {
        // The header and the map hold at most 64 K entries: no picture's size.
        if (!ReadToRows(image, source))
            return false;
        CTgaRows rows(image, source);
        if (!rows.CouldHold())
            return false;
        CPictureReducer reducer(image.width, image.height, keepSide, cornerWidth, cornerHeight);
        if (!reducer.Ready())
            return false;
        std::vector<uint32_t> row(image.width);
        for (int32_t r = 0; r < image.height; ++r) {
            const int32_t y = TgaIsTopToBottom(image) ? r : image.height - 1 - r;
            if (!reducer.Wanted(y)) {
                if (rows.Skip() != kTgaOk)
                    return false;
                continue;
            }
            if (rows.Next(row.data()) != kTgaOk)
                return false;
            reducer.SampledRow(y, row.data());
        }
        return rows.Finish() == kTgaOk && reducer.Finish(picture);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace

bool ReadTgaReduced(TReducedPicture& picture, const uint8_t* data, size_t size, int32_t keepSide, int32_t cornerWidth,
    int32_t cornerHeight)
{
    TgaSource source { data, size, 0 };
    return ReadTgaReducedOf(picture, source, keepSide, cornerWidth, cornerHeight);
}

bool ReadTgaReducedFrom(
    TReducedPicture& picture, CByteSource& file, int32_t keepSide, int32_t cornerWidth, int32_t cornerHeight)
{
    if (file.Size() <= 0 || file.Failed())
        return false;
    TgaSource source { nullptr, static_cast<size_t>(file.Size()), 0, &file };
    return ReadTgaReducedOf(picture, source, keepSide, cornerWidth, cornerHeight);
}

bool ReadTgaReducedFile(
    TReducedPicture& picture, const std::string& path, int32_t keepSide, int32_t cornerWidth, int32_t cornerHeight)
{
    CByteSource file;
    return file.OpenFile(path) && ReadTgaReducedFrom(picture, file, keepSide, cornerWidth, cornerHeight);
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
