#pragma once

namespace kiln {

// The processor level: how many of MMX, SSE and SSE2 the processor has (0..3).
// 0 until start-up detects it. Kernels that once had a plain and a SIMD path
// give the SIMD result here at every level, since every x86-64 processor has
// all three.
int GetCpuLevel();

// Asks the processor, stores the count through out (when not null) and as the
// process-wide level, and returns it. Called once when the main window is made.
int DetectCpuFeatures(int* out);

} // namespace kiln
