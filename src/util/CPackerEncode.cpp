#include "util/CPackerEncode.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

#include "util/Compression.h"
#include "util/TPackerHeader.h"

namespace kiln {

namespace {

constexpr int64_t kMaxStored = std::numeric_limits<int32_t>::max() - kPackerHeaderSize;

// Room for any compressed form of length bytes: the usual length + 64 KiB,
// or the coder's own bound where that is larger (very large incompressible data).
int64_t DeflateRoom(int32_t length)
{
    return std::max<int64_t>(int64_t(length) + 65536, DeflateBound(length));
}

// Builds the record's header and, in mode 1, its zlib stream, and hands
// both to sink(header, payload, payloadLength); false, handing nothing, for
// a record the format cannot hold or a compression that fails.
template <class Sink> bool PackRecord(const void* data, int32_t length, const char* name, int32_t mode, Sink&& sink)
{
    if (!name || std::strlen(name) > kPackerMaxNameLength)
        return false;
    if (length < 0 || (length > 0 && !data) || (mode != kPackerStored && mode != kPackerDeflated))
        return false;

    TPackerHeader header {};
    std::memcpy(header.magic, "PAC ", 4);
    std::memcpy(header.name, name, std::strlen(name));
    header.mode = mode;
    header.uncompressedLength = length;

    if (mode == kPackerStored) {
        if (length > kMaxStored)
            return false;
        header.storedLength = length;
        header.recordLength = length + kPackerHeaderSize;
        return sink(header, data, length);
    }

    const int64_t room = std::min(DeflateRoom(length), kMaxStored);
    auto* packed = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(room)));
    if (!packed)
        return false;
    int32_t packedLength = 0;
    // A record whose stream could not be finished would be unreadable, so the
    // failure goes to the caller instead of into the file.
    if (!DeflateBuffer(data, length, packed, packedLength, static_cast<int32_t>(room))) {
        std::free(packed);
        return false;
    }
    header.storedLength = packedLength;
    header.recordLength = packedLength + kPackerHeaderSize;
    const bool sunk = sink(header, packed, packedLength);
    std::free(packed);
    return sunk;
}

} // namespace

bool CPackerEncode::Open(const std::string& path)
{
    return m_file.OpenWrite(path);
}

bool CPackerEncode::AddRecord(const void* data, int32_t length, const char* name, int32_t mode)
{
    return PackRecord(data, length, name, mode, [this](const TPackerHeader& header, const void* payload, int32_t n) {
        m_file.Write(&header, kPackerHeaderSize);
        if (n > 0)
            m_file.Write(payload, n);
        return true;
    });
}

bool AppendPackerRecord(std::vector<uint8_t>& out, const void* data, int32_t length, const char* name, int32_t mode)
{
    return PackRecord(data, length, name, mode, [&out](const TPackerHeader& header, const void* payload, int32_t n) {
        const auto* head = reinterpret_cast<const uint8_t*>(&header);
        const auto* bytes = static_cast<const uint8_t*>(payload);
        const size_t needed = out.size() + kPackerHeaderSize + static_cast<size_t>(n);
        try {
            // Room first, growing geometrically, so the inserts cannot fail
            // half way and a long run of records is not copied over and over.
            if (out.capacity() < needed)
                out.reserve(std::max(needed, out.capacity() * 2));
        } catch (const std::bad_alloc&) {
            return false;
        }
        out.insert(out.end(), head, head + kPackerHeaderSize);
        if (n > 0)
            out.insert(out.end(), bytes, bytes + n);
        return true;
    });
}

bool CPackerEncode::Close()
{
    m_file.Close();
    return !m_file.HasWriteError();
}

} // namespace kiln
