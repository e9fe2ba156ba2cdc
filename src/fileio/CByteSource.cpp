/*
 * Serves sequential and random reads from one window of bytes, m_buffer, which covers input
 * offsets from m_bufferStart for m_bufferLength bytes. For a span the window is the whole input
 * and stays put; for a file Fill moves it to m_position whenever a read falls outside it. Seeking
 * changes only m_position, so the C library's own file position is set afresh before every fread
 * of data. A failed read or seek leaves m_position at m_size, and the failed flag lasts until the
 * next open.
 */
#include "fileio/CByteSource.h"

#include <algorithm>
#include <cstring>

namespace kiln {

namespace {

// The window's size for files, and also the length from which a read bypasses the window.
constexpr int64_t kBufferBytes = 1 << 16;

} // namespace

CByteSource::~CByteSource()
{
    if (m_file)
        std::fclose(m_file);
}

bool CByteSource::OpenFile(const std::string& path)
{
    Reset();
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file || fseeko(m_file, 0, SEEK_END) != 0) {
        m_failed = true;
        return false;
    }
    m_size = ftello(m_file);
    if (m_size < 0 || fseeko(m_file, 0, SEEK_SET) != 0) {
        m_failed = true;
        return false;
    }
    m_storage.resize(kBufferBytes);
    return true;
}

void CByteSource::OpenSpan(const uint8_t* data, size_t size)
{
    Reset();
    m_buffer = data;
    m_size = static_cast<int64_t>(size);
    m_bufferLength = m_size;
}

void CByteSource::Reset()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_size = m_position = 0;
    m_failed = false;
    m_buffer = nullptr;
    m_bufferStart = m_bufferLength = 0;
}

bool CByteSource::Fill()
{
    if (!m_file)
        return false;
    if (fseeko(m_file, m_position, SEEK_SET) != 0)
        return false;
    const size_t got = std::fread(m_storage.data(), 1, m_storage.size(), m_file);
    m_buffer = m_storage.data();
    m_bufferStart = m_position;
    m_bufferLength = static_cast<int64_t>(got);
    return got > 0;
}

bool CByteSource::Read(void* out, int64_t n)
{
    if (n < 0 || n > Remaining()) {
        m_failed = true;
        m_position = m_size;
        return false;
    }
    auto* to = static_cast<uint8_t*>(out);
    // A read may straddle the window: with 100 bytes left in it and n = 300, the first pass copies
    // 100, Fill reloads at the new position, and the next pass copies the other 200.
    while (n > 0) {
        const int64_t offset = m_position - m_bufferStart;
        if (m_buffer && offset >= 0 && offset < m_bufferLength) {
            const int64_t take = std::min(n, m_bufferLength - offset);
            std::memcpy(to, m_buffer + offset, static_cast<size_t>(take));
            to += take;
            n -= take;
            m_position += take;
            continue;
        }
        // Large reads go straight into the caller's memory.
        if (m_file && n >= kBufferBytes) {
            if (fseeko(m_file, m_position, SEEK_SET) != 0
                || std::fread(to, 1, static_cast<size_t>(n), m_file) != static_cast<size_t>(n)) {
                m_failed = true;
                m_position = m_size;
                return false;
            }
            // The window is left as it was: its start and length still describe its bytes, so a
            // seek back into it needs no file access.
            m_position += n;
            return true;
        }
        if (!Fill()) {
            // The file shrank under the reader.
            m_failed = true;
            m_position = m_size;
            return false;
        }
    }
    return true;
}

bool CByteSource::ReadU16(uint16_t& out)
{
    uint8_t b[2];
    if (!Read(b, 2))
        return false;
    out = static_cast<uint16_t>(b[0] << 8 | b[1]);
    return true;
}

bool CByteSource::ReadS16(int16_t& out)
{
    uint16_t v = 0;
    const bool ok = ReadU16(v);
    // On failure out becomes 0 here, whereas ReadU16 leaves its argument untouched.
    out = static_cast<int16_t>(v);
    return ok;
}

bool CByteSource::ReadU32(uint32_t& out)
{
    uint8_t b[4];
    if (!Read(b, 4))
        return false;
    out = uint32_t { b[0] } << 24 | uint32_t { b[1] } << 16 | uint32_t { b[2] } << 8 | b[3];
    return true;
}

bool CByteSource::ReadS32(int32_t& out)
{
    uint32_t v = 0;
    const bool ok = ReadU32(v);
    out = static_cast<int32_t>(v);
    return ok;
}

bool CByteSource::SeekTo(int64_t position)
{
    if (position < 0 || position > m_size) {
        m_failed = true;
        m_position = m_size;
        return false;
    }
    m_position = position;
    return true;
}

} // namespace kiln
