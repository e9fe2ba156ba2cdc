#pragma once
#include <cstdint>
#include <string>

#include "util/SafeFile.h"

namespace kiln {

// The sequential binary reader and writer under the packer, the document
// container, the image readers and the lock files.
//
// The position is the object's own count of bytes read, written or skipped;
// it moves by the requested length even when a transfer fails. The read and
// write error flags are sticky and start set, so a writer whose OpenWrite
// failed still reports failure at the end: writers finish with Close and
// then check HasWriteError, readers check each Read.
//
// Writing is safe: OpenWrite writes to a temporary file beside the target,
// and Close renames it over the target only when no write failed (a failed
// rename then sets the write error). Destroying an object that is still open
// for writing throws the temporary away, so a writer that gives up half way
// never replaces the old file.
class CFileSeek {
public:
    CFileSeek() = default;
    ~CFileSeek();
    CFileSeek(const CFileSeek&) = delete;
    CFileSeek& operator=(const CFileSeek&) = delete;

    // Closes (finishing a write, see above); position 0; flags unchanged.
    void Close();
    // Binary reading from the start; clears the read error on success.
    bool OpenRead(const std::string& path);
    // Binary writing from the start; clears the write error on success.
    bool OpenWrite(const std::string& path);

    // Moves n bytes (n may be negative); true when the seek succeeded.
    bool Skip(int32_t n);
    bool Rewind();
    // length <= 0 fails and moves nothing. A short read sets the read error.
    bool Read(void* buffer, int32_t length);
    // length <= 0 fails and moves nothing. A failure sets the write error.
    bool Write(const void* buffer, int32_t length);
    // Skips to the next multiple of n (n > 0) when not on one.
    void AlignTo(int32_t n);

    bool IsOpen() const { return m_file != nullptr; }
    int64_t GetPosition() const { return m_position; }
    bool HasReadError() const { return m_readError; }
    bool HasWriteError() const { return m_writeError; }

private:
    FILE* m_file = nullptr; // the read stream, or m_write.file
    int64_t m_position = 0;
    bool m_readError = true;
    bool m_writeError = true;
    bool m_writing = false;
    TSafeWrite m_write;
};

} // namespace kiln
