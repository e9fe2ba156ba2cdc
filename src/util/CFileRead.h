#pragma once
#include <cstdint>
#include <string>

namespace kiln {

// Loads a whole file into one malloc'd block that the object owns (the
// packer's decoder keeps a document's binary part this way).
class CFileRead {
public:
    CFileRead() = default;
    ~CFileRead();
    CFileRead(const CFileRead&) = delete;
    CFileRead& operator=(const CFileRead&) = delete;

    // Replaces the contents with the file's bytes. False, keeping the
    // previous contents, when the file is missing, empty, not a regular file,
    // cannot be opened, does not fit in memory or comes up short.
    bool Load(const std::string& path);

    const uint8_t* GetData() const { return m_data; }
    int64_t GetSize() const { return m_size; }

private:
    uint8_t* m_data = nullptr;
    int64_t m_size = 0;
};

} // namespace kiln
