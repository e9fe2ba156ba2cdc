#include "charset/bbl_smart_base.h"

namespace babel {

// Out of line so that the vtable has one home.
bbl_smart_base::~bbl_smart_base() = default;

} // namespace babel
