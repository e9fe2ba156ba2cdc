#pragma once

namespace kiln {

// The builds of the Gaussian blur's hot loops, all giving the same bytes:
// for the baseline processor, and for AVX2 and AVX-512, each taken only
// where the processor has it.
enum class EGaussianBuild { kBaseline, kAvx2, kAvx512 };

// Lets the blur take builds up to widest only (the row operations'
// switches, which the blur follows); returns the build it now takes,
// which may be narrower where the processor lacks the wider ones. Tests
// compare the builds through it.
EGaussianBuild LimitGaussianBlurBuild(EGaussianBuild widest);

} // namespace kiln
