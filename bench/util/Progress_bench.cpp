// A report that is not due must cost next to nothing: long loops report every
// row or item. The reference is one read of the millisecond clock, which every
// report pays; the budget for a report that is not due is 50 ns.
#include "platform/Clock.h"
#include "util/Progress.h"

#include <benchmark/benchmark.h>

namespace {

bool Continue(kiln::TProgressInfo)
{
    return true;
}

void BM_ClockRead(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(kiln::GetTickMs());
}
BENCHMARK(BM_ClockRead);

// At most one report in 100 ms is due, so nearly every call here is not.
void BM_ReportProgressNotDue(benchmark::State& state)
{
    int32_t done = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(kiln::ReportProgress(&Continue, ++done & 0xffff, 0x10000));
}
BENCHMARK(BM_ReportProgressNotDue);

void BM_ReportProgressPercentNotDue(benchmark::State& state)
{
    double percent = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(kiln::ReportProgressPercent(&Continue, percent += 1e-6));
}
BENCHMARK(BM_ReportProgressPercentNotDue);

void BM_ReportProgressCountNotDue(benchmark::State& state)
{
    int32_t done = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(kiln::ReportProgressCount(&Continue, ++done & 0xffff, 0x10000));
}
BENCHMARK(BM_ReportProgressCountNotDue);

} // namespace
