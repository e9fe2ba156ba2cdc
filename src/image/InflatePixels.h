#pragma once
#include <cstdint>

namespace kiln {

// InflateBuffer for a picture's pixels read from a file: when this thread's
// decompressor could not be made (the heap refused it), the failure counts
// as a refused pixel buffer (CImageBase::AllocationFailures), so the road
// that reads the picture says memory ran out instead of keeping a picture
// with a blank or damaged part.
bool InflatePixels(const void* source, int32_t sourceLength, void* dest, int32_t& outLength, int32_t destCapacity);

} // namespace kiln
