/*
 * Maps a file into memory and owns that mapping until Close, the next Open or destruction. The
 * pointer and the size are set and cleared together, because unmapping needs both.
 */
#include "util/CFileMap.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiln {

CFileMap::~CFileMap()
{
    Close();
}

void CFileMap::Close()
{
    if (m_data)
        munmap(const_cast<uint8_t*>(m_data), static_cast<size_t>(m_size));
    m_data = nullptr;
    m_size = 0;
}

bool CFileMap::Open(const std::string& path, int64_t maxBytes)
{
    // The old mapping goes first, so a failed Open leaves nothing held and pointers from an
    // earlier Data() are no longer valid.
    Close();
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info { };
    void* data = MAP_FAILED;
    // Only a regular file: a pipe or a device has no size to map.
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 && info.st_size <= maxBytes)
        data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // A mapping outlives its descriptor, so this one closes on success and failure alike.
    close(fd);
    if (data == MAP_FAILED)
        return false;
    m_data = static_cast<const uint8_t*>(data);
    m_size = info.st_size;
    return true;
}

} // namespace kiln
