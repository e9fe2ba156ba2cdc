#pragma once
// The memory each pass of a decoder pair writes its picture into, the same
// kind on both sides. A pass that reuses the picture of the pass before it
// skips the system's zeroing and faulting in of every page, which on some
// machines (virtual ones especially) costs more than the decoding itself,
// so a pair where one side reused and the other took fresh memory measured
// the memory, not the decoders.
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

// Times pass() once an iteration. drop() then frees, outside the timing,
// what the pass made that the next pass must not reuse. Cold (the
// benchmark's first argument 1): the freed memory goes back to the system
// too, so every pass writes fresh memory, as a page's first open after
// the program starts. Warm (0): an untimed pass goes first and the freed
// memory stays with the allocators, as when a page is opened after another
// was closed (a peer keeps its one picture; the tile allocator keeps up to
// 256 MB of spare chunks, so a larger page takes the rest fresh).
template <class Pass, class Drop> void TimePasses(benchmark::State& state, Pass pass, Drop drop)
{
    const bool cold = state.range(0) != 0;
    if (cold) {
        HandBackFreedMemory();
    } else {
        pass();
        drop();
    }
    for (auto _ : state) {
        pass();
        state.PauseTiming();
        drop();
        if (cold)
            HandBackFreedMemory();
        state.ResumeTiming();
    }
}

} // namespace kiln::bench
