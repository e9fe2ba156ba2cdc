#pragma once
#include <cstdint>
#include <functional>

#include "image/TFilterScope.h"

namespace kiln {

// How a filter kernel spreads its work over the scope's task pool: the
// work is cut into bands (rows of tiles, as a rule) that share no pixel
// they write, and each band runs whole on one worker.

// Runs body(band, worker) for every band 0 .. bands - 1 on the scope's pool
// (without one, or with one thread, here and in order), reporting from the
// calling thread how many bands are done as the share [base, base + share)
// percent, the last when every band is done. A report answered false
// starts no further band; the bands begun still finish. worker (0 .. FilterWorkers(scope) - 1) picks scratch memory.
// True when every band ran: false after a stop, or when a band threw (one
// that ran out of memory notes the refusal, util/FirstRefusal.h); the
// kernel's passes then end too, and the caller puts its target back.
[[nodiscard]] bool RunBands(const TFilterScope& scope, int32_t bands, double base,
    const std::function<void(int32_t, int32_t)>& body, double share = 50.0);

// How many workers RunBands may hand bands to: one scratch each.
int32_t FilterWorkers(const TFilterScope& scope);

} // namespace kiln
