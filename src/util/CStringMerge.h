#pragma once
#include <cstddef>

namespace kiln {

// A growable, always zero-terminated byte buffer for assembling long texts
// (debug output of brush scripts and other multi-megabyte texts). The
// capacity starts at 16 and doubles, so building n bytes costs O(n) copying;
// the bytes past the text are kept zero. Running out of memory throws
// std::bad_alloc like any other allocation of the program.
class CStringMerge {
public:
    CStringMerge();
    ~CStringMerge();
    CStringMerge(const CStringMerge&) = delete;
    CStringMerge& operator=(const CStringMerge&) = delete;

    // Back to an empty text with a fresh 16-byte buffer.
    void Reset();
    // Doubles the capacity.
    void Grow();
    // Appends count bytes; returns count.
    size_t Append(const void* bytes, size_t count);
    size_t AppendText(const char* text);
    // Appends "\r\n".
    size_t AppendNewLine();

    size_t GetLength() const { return m_length; }
    size_t GetCapacity() const { return m_capacity; }
    // Zero-terminated; valid until the next append or reset.
    const char* GetData() const { return m_data; }

private:
    char* m_data = nullptr;
    size_t m_capacity = 0;
    size_t m_length = 0;
};

} // namespace kiln
