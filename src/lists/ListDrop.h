#pragma once
#include <cstdint>
#include <functional>

namespace kiln {

// What a list's drag asks of its panel on release: the row at source moved
// to target. The panel runs the edit (which records it) and answers
// whether the rows moved; a list without one moves nothing.
using TListDrop = std::function<bool(int32_t target, int32_t source)>;

} // namespace kiln
