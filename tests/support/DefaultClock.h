#pragma once
#include "platform/Clock.h"

namespace kiln::test {

// The clock every test of this executable starts with in place of the real
// one (the reset before each test puts it back). A suite whose verdicts
// must not hang on how fast the machine runs, such as one whose code stops
// work after so many milliseconds, installs a clock that stands still;
// its tests of those limits step a clock of their own. Call it from a
// namespace-scope initialiser: `const bool kStill = SetDefaultTestClock(f);`.
bool SetDefaultTestClock(TickSource source);

// Back to the clock the test started with, after a test stepped its own.
void RestoreTestClock();

// A clock that stands still, for SetDefaultTestClock.
inline uint32_t StillTicks()
{
    return 0x7FFF0000u;
}

} // namespace kiln::test
