#pragma once

namespace kiln {

// The builds of the 32-bit row operations, all giving the same pixels: for
// the baseline processor, for AVX2, and for AVX-512, which the blend with
// both alphas (NormalAlpha) takes where the processor has it.
enum class ERowOps32Build { kBaseline, kAvx2, kAvx512 };

// Lets the row operations take builds up to widest only (through the
// switches of RowOpsIsa.h, which the blur follows too); returns the widest
// build the blend now takes, which may be narrower where the processor
// lacks the wider ones. Tests compare the builds through it.
ERowOps32Build LimitRowOps32Build(ERowOps32Build widest);

} // namespace kiln
