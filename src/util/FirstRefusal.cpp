#include "util/FirstRefusal.h"

#include <atomic>

namespace kiln {

namespace {
// The scopes of this thread, and whether it works for a thread in scope.
// Plain values: a thread-local with a destructor would have the C library
// ask for memory on a thread's first use of it.
thread_local int t_scopes = 0;
thread_local bool t_lent = false;
std::atomic<bool> g_refused { false };
std::atomic<bool> g_answered { false };
} // namespace

CFirstRefusalScope::CFirstRefusalScope()
{
    ++t_scopes;
}

CFirstRefusalScope::CFirstRefusalScope(void (*unanswered)())
    : CFirstRefusalScope()
{
    m_unanswered = unanswered;
}

CFirstRefusalScope::~CFirstRefusalScope()
{
    if (--t_scopes > 0 || t_lent)
        return;
    // The state is cleared before the message, which needs buffers and
    // progress of its own, and whose event loop opens scopes anew.
    const bool refused = g_refused.exchange(false, std::memory_order_relaxed);
    const bool answered = g_answered.exchange(false, std::memory_order_relaxed);
    if (refused && !answered && m_unanswered)
        m_unanswered();
}

bool InRefusalScope()
{
    return t_scopes > 0 || t_lent;
}

void NoteBufferRefused()
{
    if (InRefusalScope())
        g_refused.store(true, std::memory_order_relaxed);
}

bool BufferRefusedInScope()
{
    return InRefusalScope() && g_refused.load(std::memory_order_relaxed);
}

void NoteRefusalAnswered()
{
    if (BufferRefusedInScope())
        g_answered.store(true, std::memory_order_relaxed);
}

CRefusalScopeLent::CRefusalScopeLent(bool held)
    : m_before(t_lent)
{
    t_lent = t_lent || held;
}

CRefusalScopeLent::~CRefusalScopeLent()
{
    t_lent = m_before;
}

} // namespace kiln
