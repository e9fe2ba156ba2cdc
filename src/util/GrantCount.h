#pragma once
#include <atomic>
#include <cstdint>

namespace kiln {

// The count behind a test hook that lets memory run out after so many
// more grants (pixel buffers, undo streams): negative counts nothing and
// grants all; otherwise each grant takes one, and at 0 every request is
// refused. Several threads may ask at once.
inline bool TakeGrant(std::atomic<int64_t>& left)
{
    int64_t now = left.load(std::memory_order_relaxed);
    while (now >= 0) {
        if (now == 0)
            return false;
        if (left.compare_exchange_weak(now, now - 1, std::memory_order_relaxed))
            return true;
    }
    return true;
}

} // namespace kiln
