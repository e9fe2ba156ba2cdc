#include "platform_qt/MemoryReserve.h"

#include <sys/mman.h>

namespace kiln {

namespace {
// Only the window thread takes and gives the reserve.
void* g_reserve = nullptr;
} // namespace

bool TakeMemoryReserve()
{
    if (g_reserve)
        return true;
    // No access and no commitment: the mapping costs no memory, only the
    // address space the system's limit counts.
    void* p = mmap(nullptr, kMemoryReserveBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return false;
    g_reserve = p;
    return true;
}

void GiveBackMemoryReserve()
{
    if (!g_reserve)
        return;
    munmap(g_reserve, kMemoryReserveBytes);
    g_reserve = nullptr;
}

bool MemoryReserveHeld()
{
    return g_reserve != nullptr;
}

} // namespace kiln
