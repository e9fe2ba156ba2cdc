#pragma once
// Memory as a first open finds it. An open that reused the picture of the
// pass before it skips the system's zeroing and faulting in of every page,
// which is much of a large picture's cost, so the two sides of a pair take
// the same kind of memory: each pass's picture is made afresh and handed
// back to the system once the pass is over, outside the timing.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "util/CTileAllocator.h"

namespace kiln::bench {

// Gives the memory freed so far back to the system: malloc's free pages
// and the tile allocator's spare chunks.
inline void HandBackFreedMemory()
{
    malloc_trim(0);
    CTileAllocator::Instance().ReleaseSpares();
}

// With the timing stopped: drop() frees what the pass made, and the memory
// goes back to the system, so the next pass takes fresh memory.
template <class Drop> void DropOutsideTiming(benchmark::State& state, Drop drop)
{
    state.PauseTiming();
    drop();
    HandBackFreedMemory();
    state.ResumeTiming();
}

} // namespace kiln::bench
