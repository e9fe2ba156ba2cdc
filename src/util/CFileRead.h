#pragma once
#include <cstdint>
#include <string>

namespace kiln {

// Loads a whole file into one block that the object owns (the packer's
// decoder keeps a document's binary part this way; the XML readers read
// their files through it). Files of megabytes go into whole huge pages.
class CFileRead {
public:
    // Why the last Load failed; kNone after a success.
    enum class Failure : uint8_t { kNone, kMissing, kEmpty, kTooLarge, kUnreadable };

    CFileRead() = default;
    ~CFileRead();
    CFileRead(const CFileRead&) = delete;
    CFileRead& operator=(const CFileRead&) = delete;

    // Replaces the contents with the file's bytes. False, keeping the
    // previous contents, when the file is missing, empty, not a regular file,
    // cannot be opened, is larger than maxBytes, does not fit in memory or
    // comes up short; GetFailure then says which.
    bool Load(const std::string& path, int64_t maxBytes = INT64_MAX);

    // Hands the bytes back before the object goes: a reader done with the
    // file frees them before building more from what it read. GetData is
    // then null and GetSize 0.
    void Free();
    // Gives back the memory of the whole system pages of the bytes inside
    // [from, from + length), which read as zero afterwards: a reader done
    // with one part of a big file lets it go while it reads the rest. Only
    // a file of megabytes (read into pages of its own) gives anything back;
    // a range outside the bytes is not touched.
    void Discard(const uint8_t* from, int64_t length);

    const uint8_t* GetData() const { return m_data; }
    int64_t GetSize() const { return m_size; }
    Failure GetFailure() const { return m_failure; }

private:
    bool Fail(Failure failure);
    void Release();

    uint8_t* m_data = nullptr;
    int64_t m_size = 0;
    bool m_huge = false;
    Failure m_failure = Failure::kNone;
};

} // namespace kiln
