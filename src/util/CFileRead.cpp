#include "util/CFileRead.h"

#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace kiln {

CFileRead::~CFileRead()
{
    std::free(m_data);
}

bool CFileRead::Load(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // The size is taken from the open file, so it is the file that is read.
    struct stat st { };
    if (fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0
        || static_cast<uint64_t>(st.st_size) > SIZE_MAX) {
        std::fclose(file);
        return false;
    }
    const auto size = static_cast<size_t>(st.st_size);
    auto* data = static_cast<uint8_t*>(std::malloc(size));
    if (!data) {
        std::fclose(file);
        return false;
    }
    const bool whole = std::fread(data, 1, size, file) == size;
    std::fclose(file);
    if (!whole) {
        std::free(data);
        return false;
    }
    std::free(m_data);
    m_data = data;
    m_size = static_cast<int64_t>(size);
    return true;
}

} // namespace kiln
