/*
 * Reads or writes one stream in sequence while keeping its own position count. A write goes
 * through a safe-write record that ends in exactly one of two ways, committed by Close or
 * discarded. The writing flag decides which of these cleanups applies, and the write error flag
 * decides whether Close may commit.
 */
#include "util/CFileSeek.h"

#include <cstdio>

namespace kiln {

CFileSeek::~CFileSeek()
{
    // This has to come before Close, which would commit the unfinished file. With the flag and the
    // pointer cleared, Close then has no stream left to handle.
    if (m_writing) {
        DiscardSafeWrite(m_write);
        m_file = nullptr;
        m_writing = false;
    }
    Close();
}

void CFileSeek::Close()
{
    // While writing, m_file is only a copy of m_write.file, so the safe-write calls finish it and
    // fclose is kept for read streams.
    if (m_writing) {
        if (m_writeError)
            DiscardSafeWrite(m_write);
        else if (!CommitSafeWrite(m_write))
            m_writeError = true;
        m_writing = false;
    } else if (m_file) {
        std::fclose(m_file);
    }
    m_file = nullptr;
    m_position = 0;
}

bool CFileSeek::OpenRead(const std::string& path)
{
    Close();
    m_file = std::fopen(path.c_str(), "rb");
    if (!m_file)
        return false;
    m_readError = false;
    std::fseek(m_file, 0, SEEK_SET);
    return true;
}

bool CFileSeek::OpenWrite(const std::string& path)
{
    Close();
    if (!BeginSafeWrite(path, m_write))
        return false;
    m_file = m_write.file;
    m_writing = true;
    m_writeError = false;
    return true;
}

bool CFileSeek::Skip(int32_t n)
{
    m_position += n;
    return m_file && std::fseek(m_file, n, SEEK_CUR) == 0;
}

bool CFileSeek::Rewind()
{
    m_position = 0;
    return m_file && std::fseek(m_file, 0, SEEK_SET) == 0;
}

bool CFileSeek::Read(void* buffer, int32_t length)
{
    if (length <= 0)
        return false;
    m_position += length;
    // Asks for one item of the full length, so a partial transfer counts as a failure.
    if (!m_file || std::fread(buffer, static_cast<size_t>(length), 1, m_file) != 1) {
        m_readError = true;
        return false;
    }
    return true;
}

bool CFileSeek::Write(const void* buffer, int32_t length)
{
    if (length <= 0)
        return false;
    m_position += length;
    if (!m_file || std::fwrite(buffer, static_cast<size_t>(length), 1, m_file) != 1) {
        m_writeError = true;
        return false;
    }
    return true;
}

void CFileSeek::AlignTo(int32_t n)
{
    if (n <= 0)
        return;
    // The position can be negative after skipping back past the start.
    const int64_t rest = ((m_position % n) + n) % n;
    // At position 10 with n 4, rest is 2 and 2 bytes are skipped. At -3, rest is 1 and 3 are
    // skipped, which reaches 0.
    if (rest != 0)
        Skip(static_cast<int32_t>(n - rest));
}

} // namespace kiln
