#pragma once

namespace kiln {

// The hot row operations are built twice: for the x86-64 baseline (SSE2)
// and for AVX2, taken when the processor has it. Both builds give the same
// pixels; tests turn the AVX2 build off to compare them.
bool RowOpsUseAvx2();
void AllowRowOpsAvx2(bool allowed);

// Whether the processor has the AVX-512 parts (F, BW, VL, DQ) that the
// AVX-512 builds of hot kernels are compiled for.
bool ProcessorHasAvx512();

} // namespace kiln
