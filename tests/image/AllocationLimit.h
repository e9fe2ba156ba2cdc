#pragma once
#include <cstddef>

#include "image/CImageBase.h"

namespace kiln {

// Makes every pixel buffer above `bytes` fail for the scope of a test, so
// the images' allocation-failure path can be reached deterministically.
class AllocationLimit {
public:
    explicit AllocationLimit(size_t bytes) { CImageBase::SetAllocationLimit(bytes); }
    ~AllocationLimit() { CImageBase::SetAllocationLimit(0); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

} // namespace kiln
