#pragma once
#include <cstdint>

namespace kiln {

// Milliseconds of a steady clock, reduced to 32 bits so that it wraps like the
// tick count the throttles and timers were designed around: compare times
// only by unsigned difference (now - then), never by "<".
uint32_t GetTickMs();

// Tests replace the clock to step time by hand; nullptr restores the real one.
using TickSource = uint32_t (*)();
void SetTickSource(TickSource source);

} // namespace kiln
