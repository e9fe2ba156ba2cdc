#pragma once
// Included by one source of each benchmark that allocates tiles, so the
// tile allocator can be measured against plain malloc in the same build:
// PW_TILE_POOL=0 in the environment sends every tile to malloc for the
// whole run. Run the two forms interleaved and compare their medians.
#include <cstdlib>
#include <cstring>

#include "util/CTileAllocator.h"

namespace {
const bool g_tilePoolFromEnvironment = [] {
    const char* value = std::getenv("PW_TILE_POOL");
    if (value && std::strcmp(value, "0") == 0)
        kiln::CTileAllocator::SetPoolEnabled(false);
    return true;
}();
} // namespace
