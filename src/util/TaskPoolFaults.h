#pragma once
#include <cstdint>

namespace kiln {

// For tests that follow a job running out of memory on the task pool: the
// next `items` items of any pool's jobs run, every later one throws
// std::bad_alloc in place of running; negative lifts the count.
void SetPoolItemCountLimit(int64_t items);

} // namespace kiln
