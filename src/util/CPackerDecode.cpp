#include "util/CPackerDecode.h"

#include <cstdlib>
#include <cstring>

#include "util/Compression.h"

namespace kiln {

namespace {

// deflate cannot expand a byte into more than 1032 (two one-bit codes for a
// 258-byte match). A claimed length beyond that is damage, and refusing it
// keeps a forged header from making us allocate gigabytes.
constexpr int64_t kMaxDeflateRatio = 1032;

bool IsSoundRecord(const TPackerHeader& h, int64_t remaining)
{
    if (std::memcmp(h.magic, "PAC ", 4) != 0)
        return false;
    if (h.storedLength < 0 || h.uncompressedLength < 0)
        return false;
    if (int64_t(h.recordLength) != int64_t(h.storedLength) + kPackerHeaderSize || h.recordLength > remaining)
        return false;
    if (h.mode == kPackerStored && h.storedLength != h.uncompressedLength)
        return false;
    return true;
}

bool NameIs(const TPackerHeader& h, const char* name, size_t nameLength)
{
    const void* zero = std::memchr(h.name, 0, sizeof h.name);
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - h.name) : sizeof h.name;
    return length == nameLength && std::memcmp(h.name, name, length) == 0;
}

// Copies or expands the payload; false when the stream is damaged.
bool TakePayload(const TPackerHeader& h, const uint8_t* stored, uint8_t** payload)
{
    if (h.uncompressedLength == 0)
        return true;
    auto* out = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(h.uncompressedLength)));
    if (!out)
        return false;
    if (h.mode == kPackerStored) {
        std::memcpy(out, stored, static_cast<size_t>(h.storedLength));
    } else {
        int32_t produced = 0;
        if (!InflateBuffer(stored, h.storedLength, out, produced, h.uncompressedLength)
            || produced != h.uncompressedLength) {
            std::free(out);
            return false;
        }
    }
    *payload = out;
    return true;
}

// Walks the records to the first sound one called name, checking each on
// the way. Returns its offset, or -1; a record refused for maxPayload still
// fills header (a sound record's length is never 0).
int64_t FindSoundRecord(const uint8_t* data, int64_t size, const char* name, TPackerHeader& header, int64_t maxPayload)
{
    if (!data || !name)
        return -1;
    const size_t nameLength = std::strlen(name);
    if (nameLength > kPackerMaxNameLength)
        return -1;
    int64_t offset = 0;
    while (size - offset >= kPackerHeaderSize) {
        TPackerHeader h;
        std::memcpy(&h, data + offset, sizeof h);
        if (!IsSoundRecord(h, size - offset))
            return -1;
        if ((h.mode == kPackerStored || h.mode == kPackerDeflated) && NameIs(h, name, nameLength)) {
            const int64_t bytes = PackerPayloadBytes(h);
            if (bytes > maxPayload) {
                header = h; // the caller may want to know how much was asked
                return -1;
            }
            if (bytes < 0)
                return -1;
            header = h;
            return offset;
        }
        offset += h.recordLength;
    }
    return -1;
}

} // namespace

int64_t PackerPayloadBytes(const TPackerHeader& h)
{
    if (h.mode == kPackerDeflated && h.uncompressedLength > int64_t(h.storedLength) * kMaxDeflateRatio)
        return -1;
    return h.uncompressedLength;
}

bool FindPackerRecord(
    const uint8_t* data, int64_t size, const char* name, TPackerHeader& header, uint8_t** payload, int64_t maxPayload)
{
    *payload = nullptr;
    TPackerHeader h = header;
    TPackerPayload found;
    if (!FindPackerRecordInPlace(data, size, name, h, found, maxPayload)) {
        header = h;
        return false;
    }
    // A stored payload is copied: the caller owns what it is given.
    if (found.owned)
        *payload = found.owned.release();
    else if (found.bytes && !TakePayload(h, found.bytes, payload))
        return false;
    header = h;
    return true;
}

bool FindPackerRecordInPlace(const uint8_t* data, int64_t size, const char* name, TPackerHeader& header,
    TPackerPayload& payload, int64_t maxPayload)
{
    payload = {};
    TPackerHeader h {};
    const int64_t offset = FindSoundRecord(data, size, name, h, maxPayload);
    if (offset < 0) {
        if (h.recordLength != 0)
            header = h;
        return false;
    }
    const uint8_t* stored = data + offset + kPackerHeaderSize;
    if (h.uncompressedLength > 0 && h.mode == kPackerStored)
        payload.bytes = stored;
    else if (h.uncompressedLength > 0) {
        uint8_t* expanded = nullptr;
        if (!TakePayload(h, stored, &expanded))
            return false;
        payload.owned.reset(expanded);
        payload.bytes = expanded;
    }
    header = h;
    return true;
}

bool CPackerDecode::Load(const std::string& path)
{
    return m_file.Load(path);
}

bool CPackerDecode::FindRecord(const char* name, TPackerHeader& header, uint8_t** payload) const
{
    return FindPackerRecord(m_file.GetData(), m_file.GetSize(), name, header, payload);
}

} // namespace kiln
