// Script calls stop after so many milliseconds; a loaded machine must not
// stop the tests' scripts. Every test here runs on a clock that stands
// still, and the tests of the time limits step a clock of their own.
#include "support/DefaultClock.h"

namespace {

const bool kStill = kiln::test::SetDefaultTestClock(kiln::test::StillTicks);

} // namespace
