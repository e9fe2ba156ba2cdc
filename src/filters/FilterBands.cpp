#include "filters/FilterBands.h"

#include <atomic>

#include "util/Progress.h"
#include "util/TaskPool.h"

namespace kiln {

bool RunBands(const TFilterScope& scope, int32_t bands, double base, const std::function<void(int32_t, int32_t)>& body,
    double share)
{
    std::atomic<int32_t> done { 0 };
    // A stopped run starts no further band.
    bool going = true;
    const auto report = [&] {
        going = going
            && ReportProgressPercent(scope.progress, base + share * done.load(std::memory_order_relaxed) / bands);
        return going;
    };
    const CTaskPool::Item item = [&](int32_t band, int32_t worker) {
        body(band, worker);
        done.fetch_add(1, std::memory_order_relaxed);
    };
    if (scope.pool && scope.pool->Threads() > 1 && bands > 1) {
        const bool ran = scope.pool->Run(bands, item, report);
        // The last bands may finish between the pool's questions: the run
        // ends on a report, as it does on the calling thread alone.
        if (ran && going)
            report();
        return ran && going;
    }
    for (int32_t band = 0; band < bands && going; ++band) {
        if (!CTaskPool::RunItem(item, band, 0))
            return false;
        report();
    }
    return going;
}

int32_t FilterWorkers(const TFilterScope& scope)
{
    return scope.pool ? scope.pool->Threads() : 1;
}

} // namespace kiln
