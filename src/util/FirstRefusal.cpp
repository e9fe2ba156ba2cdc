#include "util/FirstRefusal.h"

#include <atomic>
#include <new>
#include <utility>
#include <vector>

namespace kiln {

// Whether a refusal was met in a scope, and whether a road told the user.
// Atomic: a task pool's workers write their caller's state while it waits.
struct TRefusalState {
    std::atomic<bool> refused { false };
    std::atomic<bool> answered { false };
};

namespace {
// The scopes of this thread, its own refusal state, and the state of the
// thread in scope it works for. Plain values (atomics have no destructor):
// a thread-local with a destructor would have the C library ask for memory
// on a thread's first use of it.
thread_local int t_scopes = 0;
thread_local TRefusalState t_own;
thread_local TRefusalState* t_lent = nullptr;
// The work waiting for the refusal to end; made on first use and kept for
// the thread's life, for the same reason.
thread_local std::vector<std::function<void()>>* t_after = nullptr;

// The state the calling thread's refusals go to, or null outside a scope.
TRefusalState* State()
{
    if (t_lent)
        return t_lent;
    return t_scopes > 0 ? &t_own : nullptr;
}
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
    // A worker's scopes inside a lent job end nothing: the state is the
    // caller's, cleared when the caller's outermost scope ends.
    if (--t_scopes > 0 || t_lent)
        return;
    // The state is cleared before the message, which needs buffers and
    // progress of its own, and whose event loop opens scopes anew.
    const bool refused = t_own.refused.exchange(false, std::memory_order_relaxed);
    const bool answered = t_own.answered.exchange(false, std::memory_order_relaxed);
    if (refused && !answered && m_unanswered)
        m_unanswered();
    if (t_after && !t_after->empty()) {
        std::vector<std::function<void()>> pending;
        pending.swap(*t_after);
        for (std::function<void()>& work : pending) {
            try {
                work();
            } catch (const std::bad_alloc&) {
            }
        }
    }
}

void AfterRefusal(std::function<void()> work)
{
    // A pool's worker has no scope of its own to wait for.
    if (!BufferRefusedInScope() || t_lent) {
        work();
        return;
    }
    if (!t_after)
        t_after = new std::vector<std::function<void()>>();
    t_after->push_back(std::move(work));
}

bool InRefusalScope()
{
    return State() != nullptr;
}

TRefusalState* CurrentRefusalState()
{
    return State();
}

void NoteBufferRefused()
{
    if (TRefusalState* state = State())
        state->refused.store(true, std::memory_order_relaxed);
}

bool BufferRefusedInScope()
{
    const TRefusalState* state = State();
    return state && state->refused.load(std::memory_order_relaxed);
}

void NoteRefusalAnswered()
{
    TRefusalState* state = State();
    if (state && state->refused.load(std::memory_order_relaxed))
        state->answered.store(true, std::memory_order_relaxed);
}

CRefusalScopeLent::CRefusalScopeLent(TRefusalState* state)
    : m_before(t_lent)
{
    if (state)
        t_lent = state;
}

CRefusalScopeLent::~CRefusalScopeLent()
{
    t_lent = m_before;
}

} // namespace kiln
