#pragma once
// The reference the benchmarks run beside: plain memcpys of as many bytes as
// the measured operation reads, so each figure reads as a ratio to memory
// speed on the same machine and in the same run.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Copies `bytes` once per pass of the operation, `copies` times over.
inline void MemcpyBytes(benchmark::State& state, size_t bytes, int copies = 1)
{
    std::vector<uint8_t> from(bytes, 0x5a), to(bytes);
    for (auto _ : state) {
        for (int i = 0; i < copies; ++i) {
            std::memcpy(to.data(), from.data(), bytes);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes) * copies);
}
