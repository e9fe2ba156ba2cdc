#pragma once

namespace kiln {

// While a page or a picture is made from a file, the first pixel buffer the
// heap refuses ends the making. The refusal is met deep inside a tile
// write, where nothing can say so to the reader; with memory gone, every
// further buffer asked for would cost the failing system calls again (and
// the rows behind them the time it takes), and every further progress
// report could show or paint the progress window with nothing left to draw
// it with. So, from the refusal until the outermost scope ends, every later
// pixel buffer is refused without asking the heap, and every progress
// report answers stop without reaching the window: each reader, which
// already reports its rows and gives up on a stop, ends at its next row.
// The half-made page is then the caller's to free, and the refused buffers
// (CImageBase::AllocationFailures) tell it that memory, not the user,
// stopped the read.
//
// Scopes nest; the state is the process's, as a page's tiles are also
// made on the task pool's threads.
class CFirstRefusalScope {
public:
    CFirstRefusalScope();
    ~CFirstRefusalScope();
    CFirstRefusalScope(const CFirstRefusalScope&) = delete;
    CFirstRefusalScope& operator=(const CFirstRefusalScope&) = delete;
};

// Told by the image buffers' allocator when a buffer could not be had.
void NoteBufferRefused();

// True from a refusal inside a scope until the outermost scope ends.
bool BufferRefusedInScope();

} // namespace kiln
