#include "util/FirstRefusal.h"

#include <atomic>

namespace kiln {

namespace {
std::atomic<int> g_scopes { 0 };
std::atomic<bool> g_refused { false };
} // namespace

CFirstRefusalScope::CFirstRefusalScope()
{
    g_scopes.fetch_add(1, std::memory_order_relaxed);
}

CFirstRefusalScope::~CFirstRefusalScope()
{
    if (g_scopes.fetch_sub(1, std::memory_order_relaxed) == 1)
        g_refused.store(false, std::memory_order_relaxed);
}

void NoteBufferRefused()
{
    if (g_scopes.load(std::memory_order_relaxed) > 0)
        g_refused.store(true, std::memory_order_relaxed);
}

bool BufferRefusedInScope()
{
    return g_refused.load(std::memory_order_relaxed);
}

} // namespace kiln
