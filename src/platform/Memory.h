#pragma once
#include <cstdint>

namespace kiln {

// The machine's physical memory in bytes; 0 when the system does not say.
int64_t PhysicalMemoryBytes();

} // namespace kiln
