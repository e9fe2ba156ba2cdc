/*
 * Reads a tone's bytes in order from a file or from memory behind one interface, and decodes the
 * integer fields of its records. Opening picks the source and resets position and size; reads,
 * skips and borrows then test the bytes left before moving. A failed file operation sets a broken
 * flag that Rewind keeps, so only opening again clears it.
 */
#include "patterns/CToneBytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "util/FileSystem.h"

namespace kiln {

bool CToneBytes::OpenFile(const std::string& path)
{
    m_fromFile = true;
    m_data = nullptr;
    m_position = 0;
    m_size = 0;
    m_broken = !m_file.OpenRead(path);
    if (m_broken)
        return false;
    m_size = std::max<int64_t>(GetFileSizeByName(path), 0);
    return true;
}

void CToneBytes::OpenData(const uint8_t* data, size_t size)
{
    m_file.Close();
    m_fromFile = false;
    m_broken = false;
    m_data = data;
    // Null data counts as empty, so no later read reaches the pointer.
    m_size = data ? static_cast<int64_t>(std::min<size_t>(size, std::numeric_limits<int64_t>::max())) : 0;
    m_position = 0;
}

bool CToneBytes::Rewind()
{
    m_position = 0;
    if (m_fromFile)
        m_broken = m_broken || !m_file.Rewind();
    return !m_broken;
}

bool CToneBytes::Read(void* dest, int64_t n)
{
    if (m_broken || n < 0 || n > Left())
        return false;
    if (n == 0)
        return true;
    if (!m_fromFile) {
        std::memcpy(dest, m_data + m_position, static_cast<size_t>(n));
        m_position += n;
        return true;
    }
    // CFileSeek moves at most 2 GiB a call.
    auto* out = static_cast<uint8_t*>(dest);
    for (int64_t done = 0; done < n;) {
        const int32_t part = static_cast<int32_t>(std::min<int64_t>(n - done, 1 << 30));
        if (!m_file.Read(out + done, part)) {
            // A file that shrank under us: nothing after this is trusted.
            m_broken = true;
            return false;
        }
        done += part;
    }
    // Advanced only once all parts have arrived, so a failed read leaves the position unchanged.
    m_position += n;
    return true;
}

bool CToneBytes::Skip(int64_t n)
{
    if (m_broken || n < 0 || n > Left())
        return false;
    // From memory there is no file pointer to move along; the position alone is enough.
    if (m_fromFile) {
        for (int64_t done = 0; done < n;) {
            const int32_t part = static_cast<int32_t>(std::min<int64_t>(n - done, 1 << 30));
            if (!m_file.Skip(part)) {
                m_broken = true;
                return false;
            }
            done += part;
        }
    }
    m_position += n;
    return true;
}

const uint8_t* CToneBytes::Borrow(int64_t n)
{
    if (m_fromFile || m_broken || n < 0 || n > Left())
        return nullptr;
    const uint8_t* p = m_data + m_position;
    m_position += n;
    return p;
}

void CToneBytes::AlignTo4()
{
    // Alignment counts from the start of the bytes, not of a chunk. At 13 this skips 3, to 16; at
    // 16 the outer & 3 turns 4 into 0.
    Skip(std::min<int64_t>((4 - (m_position & 3)) & 3, Left()));
}

int32_t ReadLe32(const uint8_t* record, int32_t at)
{
    const uint8_t* p = record + at;
    // Combined as unsigned, so a top byte of 0x80 or more is not shifted into a sign bit; four
    // 0xFF bytes give -1.
    return static_cast<int32_t>(
        uint32_t { p[0] } | uint32_t { p[1] } << 8 | uint32_t { p[2] } << 16 | uint32_t { p[3] } << 24);
}

int64_t DataAfterRecord(int32_t headerLength, int32_t totalLength)
{
    if (headerLength < 0 || totalLength < headerLength)
        return -1;
    return int64_t { totalLength } - headerLength;
}

} // namespace kiln
