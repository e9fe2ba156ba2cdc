#include "patterns/CDS3Decoder.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"
#include "image/ImportBudget.h"
#include "image/InflatePixels.h"
#include "image/TBltInfo32.h"
#include "patterns/CToneBytes.h"
#include "util/FileSystem.h"
#include "util/FirstRefusal.h"

namespace kiln {

// The fields of a chunk header, and the chunk's data bytes after it.
struct TDS3Chunk {
    int32_t headerLength, totalLength, id, width, height, rowLength, rowsPerStrip, stripCount;

    explicit TDS3Chunk(const uint8_t* h)
        : headerLength(ReadLe32(h, 4))
        , totalLength(ReadLe32(h, 8))
        , id(ReadLe32(h, 12))
        , width(ReadLe32(h, 16))
        , height(ReadLe32(h, 20))
        , rowLength(ReadLe32(h, 28))
        , rowsPerStrip(ReadLe32(h, 32))
        , stripCount(ReadLe32(h, 36))
    {
    }
    int64_t DataLength() const { return DataAfterRecord(headerLength, totalLength); }
    // The bytes of a stored row that hold pixels.
    int64_t PixelBytes() const { return id == 0 ? (int64_t { width } + 7) / 8 : width; }
};

namespace {

// No deflate stream expands more than 1032 to 1 (258-byte matches coded in
// two bits each); a strip claiming more cannot inflate to its end.
constexpr int64_t kMaxInflateRatio = 1032;

// Whether a chunk's stated layout can be read from its dataLength bytes,
// of which left are in the file: whole sides, rows as long as the tile
// columns, strips that cover the height (so at least a row each) and fit
// the data, and a strip size its stored bytes can inflate to. Checked
// before anything is sized.
bool ChunkFits(const TDS3Chunk& chunk, int64_t dataLength, int64_t left)
{
    const int64_t columns = (int64_t { chunk.width } + 127) / 128;
    const int64_t minRow = columns * (chunk.id == 0 ? 16 : 128);
    const int64_t n = int64_t { chunk.rowLength } * chunk.rowsPerStrip;
    return chunk.width >= 1 && chunk.width <= kMaxImageSide && chunk.height >= 1 && chunk.height <= kMaxImageSide
        && chunk.rowLength >= minRow && chunk.rowsPerStrip >= 1
        && int64_t { chunk.stripCount } * chunk.rowsPerStrip >= chunk.height && dataLength <= left
        && n <= std::numeric_limits<int32_t>::max() && n <= kMaxInflateRatio * dataLength;
}

// Reads the strips of a chunk that ChunkFits, its data starting at the
// current position, handing each image row (y below the height) to
// row(bytes, y). Leaves the position at the chunk's end.
template <class Row> bool ReadStrips(CToneBytes& bytes, const TDS3Chunk& chunk, int64_t dataLength, Row row)
{
    const int64_t n = int64_t { chunk.rowLength } * chunk.rowsPerStrip;
    const int64_t end = bytes.Position() + dataLength;
    std::unique_ptr<uint8_t[]> unpacked(new (std::nothrow) uint8_t[static_cast<size_t>(n)]);
    // From a file the stored bytes need a buffer of their own; from memory
    // they are inflated in place.
    std::unique_ptr<uint8_t[]> stored;
    if (!unpacked)
        return false;
    for (int64_t k = 0; k < chunk.stripCount; ++k) {
        // A tile the heap refused ends the read here.
        if (BufferRefusedInScope())
            return false;
        uint8_t field[4];
        if (end - bytes.Position() < 4 || !bytes.Read(field, 4))
            return false;
        const int32_t length = ReadLe32(field, 0);
        if (length < 0 || length > 2 * n || length > end - bytes.Position())
            return false;
        const uint8_t* source = bytes.Borrow(length);
        if (!source) {
            if (!stored)
                stored.reset(new (std::nothrow) uint8_t[static_cast<size_t>(std::min(2 * n, dataLength))]);
            if (!stored || !bytes.Read(stored.get(), length))
                return false;
            source = stored.get();
        }
        bytes.AlignTo4();
        int32_t produced = 0;
        if (!InflatePixels(source, length, unpacked.get(), produced, static_cast<int32_t>(n)) || produced != n)
            return false;
        const int64_t top = k * chunk.rowsPerStrip;
        const int64_t rows = std::min<int64_t>(chunk.rowsPerStrip, chunk.height - top);
        for (int64_t i = 0; i < rows; ++i)
            row(unpacked.get() + i * chunk.rowLength, static_cast<int32_t>(top + i));
    }
    return bytes.Position() <= end && bytes.Skip(end - bytes.Position());
}

} // namespace

bool CDS3Decoder::Open(const std::string& path)
{
    m_open = DoesFileExist(path);
    m_path = m_open ? path : std::string();
    m_data = nullptr;
    return m_open;
}

void CDS3Decoder::OpenData(const uint8_t* data, size_t size)
{
    m_path.clear();
    m_data = data;
    m_size = size;
    m_open = true;
}

bool CDS3Decoder::IsValidHeader(const uint8_t* header)
{
    return std::memcmp(header, "DS3 ", 4) == 0;
}

bool CDS3Decoder::IsChunkHeader(const uint8_t* chunkHeader)
{
    return std::memcmp(chunkHeader, "DS3D", 4) == 0;
}

bool CDS3Decoder::Begin(CToneBytes& bytes) const
{
    if (!m_open)
        return false;
    if (m_data) {
        bytes.OpenData(m_data, m_size);
        return true;
    }
    return bytes.OpenFile(m_path);
}

template <class Decode> bool CDS3Decoder::Walk(int32_t id, int& found, Decode decode)
{
    found = 0;
    CToneBytes bytes;
    uint8_t header[kChunkHeaderSize];
    if (!Begin(bytes) || !bytes.Read(header, kHeaderSize) || !IsValidHeader(header))
        return true;
    while (bytes.Left() > 0) {
        if (!bytes.Read(header, kChunkHeaderSize) || !IsChunkHeader(header))
            break;
        const TDS3Chunk chunk(header);
        const int64_t dataLength = chunk.DataLength();
        if (dataLength < 0)
            break;
        if (chunk.id == id) {
            ++found;
            if (!ChunkFits(chunk, dataLength, bytes.Left()) || !decode(chunk, bytes, dataLength))
                return false;
        } else if (!bytes.Skip(dataLength)) {
            break;
        }
    }
    return true;
}

bool CDS3Decoder::HasLayer(int32_t id)
{
    int found = 0;
    // Refusing the first chunk of the id ends the walk there.
    Walk(id, found, [](const TDS3Chunk&, CToneBytes&, int64_t) { return false; });
    return found > 0;
}

bool CDS3Decoder::DecodeTiles(CImageTile1& bits, CImageTile8& values, int32_t id)
{
    const int64_t failures = CImageBase::AllocationFailures();
    const CFirstRefusalScope refusal;
    int found = 0;
    const bool ok = Walk(id, found, [&](const TDS3Chunk& chunk, CToneBytes& bytes, int64_t dataLength) {
        // Judged by the depth the caller asked for before anything is sized.
        if (!ImportFits(chunk.width, chunk.height, chunk.id == 0 ? 1 : std::max(8, m_importBits)))
            return false;
        if (chunk.id == 0) {
            bits.Resize(chunk.width, chunk.height);
            return ReadStrips(bytes, chunk, dataLength,
                [&](const uint8_t* row, int32_t y) { bits.WriteRow(row, 0, y, chunk.width); });
        }
        values.Resize(chunk.width, chunk.height);
        return ReadStrips(
            bytes, chunk, dataLength, [&](const uint8_t* row, int32_t y) { values.WriteRow(row, 0, y, chunk.width); });
    });
    // A tile the heap refused would be a hole in the tone.
    if (CImageBase::AllocationFailures() != failures) {
        bits.FreeTiles();
        values.FreeTiles();
        return false;
    }
    return ok && found > 0;
}

bool CDS3Decoder::DecodeGrayAndMask(CImage1& bits, CImage8& values, int32_t id)
{
    int found = 0;
    const bool ok = Walk(id, found, [&](const TDS3Chunk& chunk, CToneBytes& bytes, int64_t dataLength) {
        const size_t pixelBytes = static_cast<size_t>(chunk.PixelBytes());
        if (!ImportFits(chunk.width, chunk.height, chunk.id == 0 ? 1 : 8))
            return false;
        if (chunk.id == 0) {
            if (!bits.Resize(chunk.width, chunk.height))
                return false;
            return ReadStrips(bytes, chunk, dataLength,
                [&](const uint8_t* row, int32_t y) { std::memcpy(bits.RowPtr(y), row, pixelBytes); });
        }
        if (!values.Resize(chunk.width, chunk.height))
            return false;
        return ReadStrips(bytes, chunk, dataLength,
            [&](const uint8_t* row, int32_t y) { std::memcpy(values.PixelPtr(0, y), row, pixelBytes); });
    });
    return ok && found > 0;
}

bool CDS3Decoder::DecodeGray(CImage8& image, int32_t id)
{
    CImageTile1 bits;
    CImageTile8 values;
    if (id == 0 || !DecodeTiles(bits, values, id) || !image.Resize(values.Width(), values.Height()))
        return false;
    return values.CopyToImage8(image, 0, 0);
}

bool CDS3Decoder::DecodeColor(CImage32& image, int32_t id)
{
    CImageTile1 bits;
    CImageTile8 values;
    m_importBits = 32;
    const bool decoded = id != 0 && DecodeTiles(bits, values, id);
    m_importBits = 8;
    if (!decoded || !image.Resize(values.Width(), values.Height()))
        return false;
    image.Fill(0xFFFFFFFF);
    TBltInfo32 info;
    info.op = BltOp::Blend;
    info.opacity = 255;
    // Opaque black: full coverage must give black that stays opaque.
    info.paintColor = 0xFF000000;
    values.BltToImage32(info, image, 0, 0);
    return true;
}

} // namespace kiln
