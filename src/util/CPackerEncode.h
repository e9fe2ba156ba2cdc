#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "util/CFileSeek.h"

namespace kiln {

// Writes the binary part of a document: named "PAC " records back to back
// (see TPackerHeader), each payload stored as it is (mode 0) or as one zlib
// stream (mode 1). The file is written safely: it replaces the old one only
// when Close finds that every write succeeded.
class CPackerEncode {
public:
    CPackerEncode() = default;
    // A file still open here is abandoned; the old file stays.
    ~CPackerEncode() = default;
    CPackerEncode(const CPackerEncode&) = delete;
    CPackerEncode& operator=(const CPackerEncode&) = delete;

    bool Open(const std::string& path);
    // Appends one record. False, writing nothing, when the name is longer
    // than 63 bytes, the mode is not 0 or 1, the length is negative or too
    // large for the format, or the compression fails. A failed write is
    // not reported here but by Close.
    bool AddRecord(const void* data, int32_t length, const char* name, int32_t mode);
    // True when the file was opened and every write succeeded.
    bool Close();

private:
    CFileSeek m_file;
};

// The same record appended to a buffer in memory, for a binary part that is
// built before it is written (the document container joins it behind its
// header). False, with out unchanged, for what AddRecord refuses and when
// memory runs out.
bool AppendPackerRecord(std::vector<uint8_t>& out, const void* data, int32_t length, const char* name, int32_t mode);

} // namespace kiln
