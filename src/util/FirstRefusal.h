#pragma once
#include <functional>

namespace kiln {

// While a page or a picture is made from a file, or an edit changes a page,
// the first pixel buffer the heap refuses ends the work. The refusal is met
// deep inside a tile write, where nothing can say so to the reader or the
// edit; with memory gone, every further buffer asked for would cost the
// failing system calls again (and the rows behind them the time it takes),
// and every further progress report could show or paint the progress
// window with nothing left to draw it with. So, from the refusal until the
// outermost scope ends, every later pixel buffer is refused without asking
// the heap, and every progress report answers stop without reaching the
// window: each reader and each long edit, which already report their rows
// and give up on a stop, end at their next row or band. The half-made page
// is then the caller's to free, and an edit puts back the before-state it
// held; the refused buffers (CImageBase::AllocationFailures) tell a reader
// that memory, not the user, stopped it. Any other memory an edit road
// could not get (a std::bad_alloc it caught, in a pool band too) is noted
// the same way.
//
// The road that answers the refusal (with the memory message) says so;
// the outermost scope made with an `unanswered` function calls it at its
// end for a refusal no road answered, so the user hears of each refused
// edit exactly once. The application holds such a scope around each event
// it delivers; edits and readers hold plain ones, so that engine-level
// callers get the same behaviour.
//
// Scopes nest. A scope is its thread's: a refusal on another thread (a
// preview read in the background) neither ends the scope's work nor is
// told as its refusal, except on the task pool's threads while they run a
// job for a thread in scope (CRefusalScopeLent), as a page's tiles are
// also made there.
class CFirstRefusalScope {
public:
    CFirstRefusalScope();
    explicit CFirstRefusalScope(void (*unanswered)());
    ~CFirstRefusalScope();
    CFirstRefusalScope(const CFirstRefusalScope&) = delete;
    CFirstRefusalScope& operator=(const CFirstRefusalScope&) = delete;

private:
    void (*m_unanswered)() = nullptr;
};

// Told by the image buffers' allocator when a buffer could not be had, and
// by an edit road that caught a std::bad_alloc.
void NoteBufferRefused();

// True from a refusal inside a scope until the outermost scope ends.
bool BufferRefusedInScope();

// The refusal under way was told to the user: no scope repeats it.
void NoteRefusalAnswered();

// Work that needs the heap once the refusal under way is over: a window
// that drew into buffers of its own while every buffer was refused shows
// nothing until it draws again. Run when the calling thread's outermost
// scope ends, after the refusal was told (a std::bad_alloc out of it is
// dropped: memory is short again, and the next action draws); at once
// where nothing was refused.
void AfterRefusal(std::function<void()> work);

// Whether the calling thread is in a scope, its own or one lent to it.
bool InRefusalScope();

// The refusal state of the calling thread's scope (its own, or the one
// lent to it), for a task pool to lend its workers; null outside a scope.
// It stays valid while the thread that owns it waits for the work.
struct TRefusalState;
TRefusalState* CurrentRefusalState();

// Held by a task pool's worker while it runs the items of a job whose
// caller was in a scope (state: CurrentRefusalState() on the caller): the
// worker's refusals are the caller's, and it sees the caller's. A null
// state lends nothing.
class CRefusalScopeLent {
public:
    explicit CRefusalScopeLent(TRefusalState* state);
    ~CRefusalScopeLent();
    CRefusalScopeLent(const CRefusalScopeLent&) = delete;
    CRefusalScopeLent& operator=(const CRefusalScopeLent&) = delete;

private:
    TRefusalState* m_before;
};

} // namespace kiln
