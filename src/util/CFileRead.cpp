/*
 * Reads a whole file into one owned block, taken either from malloc or from huge pages depending
 * on its size. Load fills a new block completely before it lets the old one go, so a failed load
 * changes only the failure code. A flag remembers where the block came from, since freeing and
 * discarding both depend on it.
 */
#include "util/CFileRead.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

#include "util/HugePages.h"

namespace kiln {

namespace {

// A document's file is read whole into fresh memory at every open; below a
// huge page the 4 KB faults cost little.
bool OnHugePages(size_t size)
{
    return kHugePagesInBuild && size >= kHugePageBytes;
}

// huge must be the value the block was allocated with: the two kinds are freed by different calls.
void FreeBlock(uint8_t* data, size_t size, bool huge)
{
    if (huge)
        UnmapHugePages(data, size);
    else
        std::free(data);
}

} // namespace

CFileRead::~CFileRead()
{
    Release();
}

// Leaves the members pointing at freed memory; Free and Load overwrite them straight afterwards.
void CFileRead::Release()
{
    FreeBlock(m_data, static_cast<size_t>(m_size), m_huge);
}

void CFileRead::Free()
{
    Release();
    m_data = nullptr;
    m_size = 0;
    m_huge = false;
}

void CFileRead::Discard(const uint8_t* from, int64_t length)
{
    const auto start = reinterpret_cast<uintptr_t>(m_data);
    const auto at = reinterpret_cast<uintptr_t>(from);
    // Compares by subtraction so that no sum can overflow. With 100 bytes held, a range starting
    // at offset 90 with length 20 is refused, because 20 is more than the 10 left.
    if (!m_huge || !from || length <= 0 || at < start || at - start > static_cast<uint64_t>(m_size)
        || static_cast<uint64_t>(length) > static_cast<uint64_t>(m_size) - (at - start))
        return;
    DiscardPages(m_data + (at - start), static_cast<size_t>(length));
}

bool CFileRead::Fail(Failure failure)
{
    m_failure = failure;
    return false;
}

bool CFileRead::Load(const std::string& path, int64_t maxBytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return Fail(errno == ENOENT ? Failure::kMissing : Failure::kUnreadable);
    // The size is taken from the open file, so it is the file that is read.
    struct stat st { };
    Failure failure = Failure::kNone;
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode))
        failure = Failure::kUnreadable;
    else if (st.st_size <= 0)
        failure = Failure::kEmpty;
    else if (st.st_size > maxBytes || static_cast<uint64_t>(st.st_size) > SIZE_MAX)
        failure = Failure::kTooLarge;
    if (failure != Failure::kNone) {
        std::fclose(file);
        return Fail(failure);
    }
    const auto size = static_cast<size_t>(st.st_size);
    const bool huge = OnHugePages(size);
    auto* data = static_cast<uint8_t*>(huge ? MapHugePages(size) : std::malloc(size));
    if (!data) {
        std::fclose(file);
        return Fail(Failure::kTooLarge);
    }
    // With an item size of 1, fread returns a byte count, so a file that shrank since fstat shows
    // up as a short read.
    const bool whole = std::fread(data, 1, size, file) == size;
    std::fclose(file);
    if (!whole) {
        FreeBlock(data, size, huge);
        return Fail(Failure::kUnreadable);
    }
    // Until here both blocks exist, so replacing a big file briefly needs memory for the old and
    // the new.
    Release();
    m_data = data;
    m_size = static_cast<int64_t>(size);
    m_huge = huge;
    m_failure = Failure::kNone;
    return true;
}

} // namespace kiln
