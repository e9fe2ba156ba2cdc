#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "util/CFileSeek.h"

namespace kiln {

// The bytes of one tone file, read front to back either from disk or from
// a span the caller keeps alive. Every read and skip is checked in 64 bits
// against the bytes left, so a length taken from the file can never move
// the position past the end or make a read come up short unnoticed.
class CToneBytes {
public:
    // From the start of a file; false when it cannot be opened for reading.
    bool OpenFile(const std::string& path);
    // From the start of data .. data + size.
    void OpenData(const uint8_t* data, size_t size);

    int64_t Size() const { return m_size; }
    int64_t Position() const { return m_position; }
    int64_t Left() const { return m_size - m_position; }

    bool Rewind();
    // False, moving nothing, for a negative n or one past the end (and for a
    // file read that comes up short, after which every read fails).
    bool Read(void* dest, int64_t n);
    bool Skip(int64_t n);
    // The next n bytes in place when reading from memory (the position moves
    // past them), null from a file or when fewer are left.
    const uint8_t* Borrow(int64_t n);
    // Skips to the next multiple of 4, or to the end when that is nearer.
    void AlignTo4();

private:
    CFileSeek m_file;
    bool m_fromFile = false;
    bool m_broken = false;
    const uint8_t* m_data = nullptr;
    int64_t m_size = 0;
    int64_t m_position = 0;
};

// A little-endian signed 32-bit field at byte offset `at` of a record.
int32_t ReadLe32(const uint8_t* record, int32_t at);

// The data bytes after a record whose header and total lengths are given;
// -1 when they cannot be right (a negative header length, or a total below
// it), which ends a walk instead of stepping backwards.
int64_t DataAfterRecord(int32_t headerLength, int32_t totalLength);

} // namespace kiln
