#pragma once
#include <cstdint>
#include <string>

namespace kiln {

// A regular file's bytes mapped read-only into memory: a reader that looks
// at a small part of a large file (a preview reading every so many rows)
// pays for the pages it touches, not for a copy of the file.
class CFileMap {
public:
    CFileMap() = default;
    ~CFileMap();
    CFileMap(const CFileMap&) = delete;
    CFileMap& operator=(const CFileMap&) = delete;

    // False, holding nothing, for a missing, empty or irregular file, one
    // above maxBytes, or one that cannot be mapped.
    bool Open(const std::string& path, int64_t maxBytes = INT64_MAX);
    void Close();

    const uint8_t* Data() const { return m_data; }
    int64_t Size() const { return m_size; }

private:
    const uint8_t* m_data = nullptr;
    int64_t m_size = 0;
};

} // namespace kiln
