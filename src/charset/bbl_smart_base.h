#pragma once
#include <cstdint>

namespace babel {

// Root of every conversion engine. The counter is kept so that shared ownership
// can be built on it later; nothing reads it today: an engine belongs to the code
// that constructed it. The destructor is virtual so that deleting an engine
// through this base destroys all of it.
class bbl_smart_base {
public:
    bbl_smart_base() = default;
    bbl_smart_base(const bbl_smart_base&) = default;
    bbl_smart_base& operator=(const bbl_smart_base&) = default;
    virtual ~bbl_smart_base();

    std::int32_t ref_count = 0;
};

} // namespace babel
