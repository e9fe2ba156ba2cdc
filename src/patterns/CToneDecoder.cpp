/*
 * Decodes layers of a DS2 tone: an uncompressed grey sample along with the tone's name, or a
 * compressed bitmap at a chosen resolution. Open or OpenData comes first; each decode then rewinds
 * the shared byte reader, checks the header and walks the layer records, so it starts at the top
 * wherever the last one stopped. Choosing a resolution takes two walks, one to note what is
 * present and one to decode. The matching record's sides and lengths are checked before an image
 * is sized.
 */
#include "patterns/CToneDecoder.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "charset/translators.h"
#include "charset/utf8_sequence.h"
#include "image/CImage8.h"
#include "image/CImageBase.h"
#include "image/CImageTile.h"
#include "image/ImageLimits.h"
#include "image/ImportBudget.h"
#include "patterns/ZlibRows.h"
#include "util/AppMessageBox.h"
#include "util/FileSystem.h"
#include "util/FirstRefusal.h"

namespace kiln {

namespace {

// Offsets of the fields of a layer record.
struct TLayerRecord {
    int32_t headerLength, totalLength, dpi, width, height, id, format, type, storedLength, unpackedLength;

    explicit TLayerRecord(const uint8_t* r)
        : headerLength(ReadLe32(r, 4))
        , totalLength(ReadLe32(r, 8))
        , dpi(ReadLe32(r, 12))
        , width(ReadLe32(r, 16))
        , height(ReadLe32(r, 20))
        , id(ReadLe32(r, 24))
        , format(ReadLe32(r, 28))
        , type(ReadLe32(r, 32))
        , storedLength(ReadLe32(r, 36))
        , unpackedLength(ReadLe32(r, 40))
    {
    }

    int64_t DataLength() const { return DataAfterRecord(headerLength, totalLength); }
    bool SidesValid() const { return width >= 1 && width <= kMaxImageSide && height >= 1 && height <= kMaxImageSide; }
};

constexpr int32_t kLayerGray = 0;
constexpr int32_t kLayerBitmap = 1;
// Ascending, so a tie in DecodeNearestDpi goes to the lower resolution. Its present array and both
// its loops are sized for these four entries.
constexpr int32_t kResolutions[] = { 150, 300, 600, 1200 };

// A name that fills the whole field has no terminator, so the search stops at kNameSize. Bytes
// that are not valid UTF-8 are converted as Shift-JIS; plain ASCII passes as it is.
std::string HeaderName(const uint8_t* header)
{
    const char* field = reinterpret_cast<const char*>(header + 16);
    const void* nul = std::memchr(field, 0, CToneDecoder::kNameSize);
    const size_t length = nul ? static_cast<size_t>(static_cast<const char*>(nul) - field) : CToneDecoder::kNameSize;
    std::string name(field, length);
    if (babel::is_valid_utf8(name))
        return name;
    return babel::sjis_to_utf8(name);
}

void ShowOutOfMemory()
{
    // This box tells the refusal; the scope around the command must not.
    NoteRefusalAnswered();
    AppMessageBox(nullptr, "可用内存不足。", kIconWarning, kButtonsOk);
}

} // namespace

CToneDecoder::CToneDecoder(bool kindFlag)
    : m_kindFlag(kindFlag)
{
}

bool CToneDecoder::Open(const std::string& path)
{
    m_open = DoesFileExist(path) && m_bytes.OpenFile(path);
    return m_open;
}

void CToneDecoder::OpenData(const uint8_t* data, size_t size)
{
    // Data that is null or too short still opens; ReadHeader then fails on it.
    m_bytes.OpenData(data, size);
    m_open = true;
}

bool CToneDecoder::IsValidHeader(const uint8_t* header) const
{
    if (std::memcmp(header, "DS2 ", 4) != 0 || std::memcmp(header + 12, "0100", 4) != 0)
        return false;
    const int32_t kind = ReadLe32(header, 336);
    // With the flag set kind 1 is refused, without it kind 2; any other kind passes either way.
    return m_kindFlag ? kind != 1 : kind != 2;
}

bool CToneDecoder::IsLayerRecord(const uint8_t* record)
{
    return std::memcmp(record, "DSLD", 4) == 0;
}

// Leaves the reader at the first layer record, where the walks begin.
bool CToneDecoder::ReadHeader(uint8_t* header)
{
    return m_open && m_bytes.Rewind() && m_bytes.Read(header, kHeaderSize) && IsValidHeader(header);
}

bool CToneDecoder::DecodeGray(CImage8& image, int32_t id, std::string& name)
{
    uint8_t header[kHeaderSize];
    if (!ReadHeader(header))
        return false;
    // Set before the walk, so the caller has the name even when no grey layer is found.
    name = HeaderName(header);
    uint8_t raw[kLayerRecordSize];
    for (;;) {
        if (!m_bytes.Read(raw, kLayerRecordSize) || !IsLayerRecord(raw))
            return false;
        const TLayerRecord record(raw);
        if (record.DataLength() < 0)
            return false;
        // The first match settles the result: if it fails a check below, no later record is tried.
        if (record.id == id && record.type == kLayerGray && (record.format == 1 || record.format == 2)) {
            const int32_t bytesPerPixel = record.format == 1 ? 1 : 4;
            // SidesValid runs first, so the product is formed only from sides in range. A 1000 x
            // 500 layer at four bytes a pixel needs 2,000,000 bytes left.
            if (!record.SidesValid() || int64_t { record.width } * record.height * bytesPerPixel > m_bytes.Left()
                || !ImportFits(record.width, record.height, 8))
                return false;
            const int64_t rowBytes = int64_t { record.width } * bytesPerPixel;
            std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(rowBytes)]);
            if (!image.Resize(record.width, record.height) || !row) {
                ShowOutOfMemory();
                return false;
            }
            for (int32_t y = 0; y < record.height; ++y) {
                if (!m_bytes.Read(row.get(), rowBytes))
                    return false;
                uint8_t* out = image.PixelPtr(0, y);
                const uint8_t* in = row.get();
                // Single bytes are copied unchanged, while the four-byte form is inverted: a
                // stored 255 becomes 0, and 55 becomes 200.
                if (bytesPerPixel == 1) {
                    std::memcpy(out, in, static_cast<size_t>(record.width));
                } else {
                    // Four bytes a pixel store the brightness in the first.
                    for (int32_t x = 0; x < record.width; ++x)
                        out[x] = static_cast<uint8_t>(255 - in[x * 4]);
                }
            }
            return true;
        }
        if (record.storedLength < 0 || !m_bytes.Skip(record.storedLength))
            return false;
    }
}

// The first walk marks the resolutions present, then DecodeBitmap walks again from the top for the
// nearest. A damaged record ends the first walk but keeps what was found before it.
bool CToneDecoder::DecodeNearestDpi(int32_t wanted, CImageTile1& image, int32_t& chosenDpi)
{
    bool present[4] = {};
    int count = 0;
    uint8_t header[kHeaderSize];
    if (ReadHeader(header)) {
        uint8_t raw[kLayerRecordSize];
        while (m_bytes.Left() >= kLayerRecordSize) {
            if (!m_bytes.Read(raw, kLayerRecordSize) || !IsLayerRecord(raw))
                break;
            const TLayerRecord record(raw);
            if (record.id == 0 && record.type == kLayerBitmap) {
                for (int i = 0; i < 4; ++i)
                    present[i] = present[i] || kResolutions[i] == record.dpi;
                ++count;
            }
            // The layer was counted before this skip, so one whose data is cut short can still be
            // chosen and then fail in DecodeBitmap. A negative DataLength fails here too.
            if (!m_bytes.Skip(record.DataLength()))
                break;
        }
    }
    if (count == 0)
        return false;
    // A layer of another resolution counts but is never chosen.
    int64_t best = 99999;
    int32_t chosen = 0;
    for (int i = 0; i < 4; ++i) {
        // For 400 with 300 and 600 present the distances are 100 and 200, so 300 wins. For 450
        // both are 150, and the strict comparison below keeps 300. The 64-bit operand keeps the
        // subtraction from overflowing.
        const int64_t distance = std::abs(kResolutions[i] - int64_t { wanted });
        if (present[i] && distance < best) {
            best = distance;
            chosen = kResolutions[i];
        }
    }
    // Bitmap layers only of other resolutions: nothing is chosen (the walk
    // would otherwise decode a layer stored for "0 dpi").
    if (chosen == 0)
        return false;
    // Stored before decoding, so it is set even if the decode then fails.
    chosenDpi = chosen;
    return DecodeBitmap(chosen, image);
}

bool CToneDecoder::DecodeBitmap(int32_t dpi, CImageTile1& image)
{
    uint8_t header[kHeaderSize];
    if (!ReadHeader(header))
        return false;
    uint8_t raw[kLayerRecordSize];
    for (;;) {
        if (!m_bytes.Read(raw, kLayerRecordSize) || !IsLayerRecord(raw))
            return false;
        const TLayerRecord record(raw);
        if (record.type == kLayerBitmap && record.id == 0 && record.dpi == dpi) {
            // One bit a pixel, rounded up to whole bytes: a width of 10 takes 2.
            const int64_t rowBytes = (int64_t { record.width } + 7) / 8;
            if (!record.SidesValid() || record.storedLength > m_bytes.Left()
                || record.unpackedLength < rowBytes * record.height
                || !ImportFits(record.width, record.height, m_importBits))
                return false;
            // Compared with the count after the last row: a rise means an allocation failed
            // meanwhile, and the decode fails even if every row inflated.
            const int64_t failures = CImageBase::AllocationFailures();
            const CFirstRefusalScope refusal;
            image.Resize(record.width, record.height);
            // The row buffer spans whole tile columns, as WriteRow reads it.
            const int64_t bufferBytes = int64_t { image.TilesAcross() } * CImageTile1::kPieceBytes;
            // The trailing () zeroes the buffer, so the bytes beyond rowBytes are defined when
            // WriteRow reads them.
            std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[static_cast<size_t>(bufferBytes)]());
            CZlibRows stream(m_bytes, record.storedLength);
            bool ok = row != nullptr;
            for (int32_t y = 0; ok && y < record.height; ++y) {
                ok = stream.Next(row.get(), rowBytes);
                if (ok)
                    image.WriteRow(row.get(), 0, y, record.width);
                // A tile the heap refused ends the read here.
                ok = ok && !BufferRefusedInScope();
            }
            // Anything unpacked beyond the rows must be read off before the end is tested. With
            // 2-byte rows, height 100 and unpackedLength 208, 8 bytes are discarded.
            ok = ok && stream.Discard(record.unpackedLength - rowBytes * record.height) && stream.EndsHere()
                && CImageBase::AllocationFailures() == failures;
            // A failure partway leaves no half-filled picture in the caller's image.
            if (!ok)
                image.FreeTiles();
            return ok;
        }
        // A negative DataLength makes Skip fail, so the walk cannot step backwards and loop.
        if (!m_bytes.Skip(record.DataLength()))
            return false;
    }
}

} // namespace kiln
