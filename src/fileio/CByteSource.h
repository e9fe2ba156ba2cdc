#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace kiln {

// Bytes of an outside file, read in order from a file on disk or from a
// span in memory (the fuzzers, the clipboard), with the file's size known
// up front so a reader can check a stated length against what is there
// before it allocates for it. Reading past the end fails, moves to the end
// and leaves the failed flag set: no read returns bytes it did not have.
// File reads go through a buffer of their own, so byte-at-a-time decoders
// cost a copy, not a call into the C library.
class CByteSource {
public:
    CByteSource() = default;
    ~CByteSource();
    CByteSource(const CByteSource&) = delete;
    CByteSource& operator=(const CByteSource&) = delete;

    bool OpenFile(const std::string& path);
    // The span stays the caller's and must outlive the reading.
    void OpenSpan(const uint8_t* data, size_t size);

    // False, with the failed flag set, when fewer than n bytes remain.
    bool Read(void* out, int64_t n);
    bool ReadByte(uint8_t& out)
    {
        if (m_position >= m_bufferStart && m_position < m_bufferStart + m_bufferLength) {
            out = m_buffer[m_position - m_bufferStart];
            ++m_position;
            return true;
        }
        return Read(&out, 1);
    }
    // Big-endian fields.
    bool ReadU16(uint16_t& out);
    bool ReadS16(int16_t& out);
    bool ReadU32(uint32_t& out);
    bool ReadS32(int32_t& out);

    // False, with the failed flag set and the position at the end, when
    // position lies outside 0..size.
    bool SeekTo(int64_t position);
    bool Skip(int64_t n) { return SeekTo(m_position + n); }
    // Skips to the next multiple of n when not on one.
    bool AlignTo(int64_t n) { return m_position % n == 0 || Skip(n - m_position % n); }

    int64_t Position() const { return m_position; }
    int64_t Size() const { return m_size; }
    int64_t Remaining() const { return m_size - m_position; }
    bool Failed() const { return m_failed; }

private:
    void Reset();
    bool Fill();

    FILE* m_file = nullptr;
    int64_t m_size = 0;
    int64_t m_position = 0;
    bool m_failed = false;
    // The bytes from m_bufferStart on: the span itself, or the file buffer.
    const uint8_t* m_buffer = nullptr;
    int64_t m_bufferStart = 0;
    int64_t m_bufferLength = 0;
    std::vector<uint8_t> m_storage;
};

} // namespace kiln
