#pragma once

namespace kiln {

// The hot row operations are built for the x86-64 baseline (SSE2) and for
// AVX2, and the kernels that gain from it for AVX-512 as well, each build
// taken when the processor has it. Every build gives the same pixels; tests
// turn the wider ones off to compare them.
bool RowOpsUseAvx2();
void AllowRowOpsAvx2(bool allowed);

// Whether the processor has the AVX-512 parts (F, BW, VL, DQ) that the
// AVX-512 builds of hot kernels are compiled for.
bool ProcessorHasAvx512();
// Whether the AVX-512 builds are taken: the processor has them, the AVX2
// builds are taken, and they are not turned off.
bool RowOpsUseAvx512();
void AllowRowOpsAvx512(bool allowed);

// The target of the AVX-512 builds: whole 512-bit vectors wherever the
// loops allow (g++ would otherwise keep most to 256 bits); clang takes no
// such option.
#if defined(__clang__)
#define PW_AVX512_TARGET "avx512f,avx512bw,avx512vl,avx512dq"
#else
#define PW_AVX512_TARGET "avx512f,avx512bw,avx512vl,avx512dq,prefer-vector-width=512"
#endif

} // namespace kiln
