/*
 * Multiplies the page count by the page size, both asked from sysconf.
 */
#include "platform/Memory.h"

#include <unistd.h>

namespace kiln {

int64_t PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageBytes = sysconf(_SC_PAGESIZE);
    // sysconf answers -1 for a value it cannot give.
    if (pages <= 0 || pageBytes <= 0)
        return 0;
    return int64_t { pages } * pageBytes;
}

} // namespace kiln
