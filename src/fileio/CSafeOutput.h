#pragma once
#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "util/SafeFile.h"

namespace kiln {

// The temporary a writer fills beside its target, thrown away unless
// committed, also when an exception leaves the writer. It has a large
// buffer of its own, asked for before the temporary is made: the encoders'
// small pieces reach the file a few hundred at a time rather than one write
// each. A refused buffer leaves it closed, with nothing made on disk.
class CSafeOutput {
public:
    explicit CSafeOutput(const std::string& path);
    ~CSafeOutput();
    CSafeOutput(const CSafeOutput&) = delete;
    CSafeOutput& operator=(const CSafeOutput&) = delete;

    bool IsOpen() const { return m_open; }
    FILE* File() const { return m_write.file; }
    bool Put(const void* data, size_t n) { return std::fwrite(data, 1, n, m_write.file) == n; }
    // Replaces the target with what was written; false (the target kept)
    // when that fails.
    bool Commit();

private:
    static constexpr size_t kBufferBytes = size_t { 1 } << 18;
    // Outlives the file, which is closed by Commit or the destructor.
    std::unique_ptr<char[]> m_buffer;
    TSafeWrite m_write;
    bool m_open = false;
};

} // namespace kiln
