#pragma once

namespace kiln {

// The process-wide flag of long composites and edit commands; timers, the
// document windows and the input handler leave the engine alone while it
// is set. One thread, so no lock.
bool IsEngineBusy();
void SetEngineBusy(bool busy);

} // namespace kiln
