#pragma once
#include <cstdint>

namespace kiln {

// Process-wide options set once while the main window is created.
struct TApplicationOptions {
    // How many of MMX, SSE and SSE2 the processor has (image/CpuFeatures.h
    // keeps the same count for the pixel kernels).
    int32_t cpuLevel = 0;
    // 0: Chinese captions, the only value the program sets.
    uint8_t language = 0;
};

// The one option block; never null.
TApplicationOptions* ApplicationOptions();

} // namespace kiln
