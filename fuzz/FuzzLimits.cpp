// Every fuzz target holds the pictures it admits to what the run itself can
// hold. libFuzzer stops at the first single allocation above
// -malloc_limit_mb (the -rss_limit_mb unless given) and when the process
// grows past -rss_limit_mb, while the program's import budget follows the
// machine's memory (up to 3 GB): a picture the program rightly admits on a
// large machine would be a finding of a run with a 512 MB malloc limit. So
// the budget here is half the malloc limit (room for a buffer that grows by
// doubling) and a quarter of the memory limit (the picture, one copy and
// the sanitizers' own), read from the run's own flags.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/ImportBudget.h"

namespace {

// libFuzzer's own defaults: 2048 MB, and the malloc limit follows it.
constexpr int64_t kDefaultRssMb = 2048;

// The last "-name=value" of the command line, as libFuzzer reads it;
// fallback when there is none.
int64_t FlagMb(int argc, char** argv, const char* name, int64_t fallback)
{
    const size_t length = std::strlen(name);
    int64_t value = fallback;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (a[0] == '-' && std::strncmp(a + 1, name, length) == 0 && a[1 + length] == '=')
            value = std::strtoll(a + 2 + length, nullptr, 10);
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const int64_t rssMb = FlagMb(*argc, *argv, "rss_limit_mb", kDefaultRssMb);
    const int64_t mallocMb = FlagMb(*argc, *argv, "malloc_limit_mb", rssMb);
    // 0 is no limit, for either.
    int64_t budgetMb = -1;
    if (mallocMb > 0)
        budgetMb = mallocMb / 2;
    if (rssMb > 0 && (budgetMb < 0 || rssMb / 4 < budgetMb))
        budgetMb = rssMb / 4;
    if (budgetMb >= 0) {
        // Quiet: a refusal is an answer of the reader, not a box to show.
        static const kiln::CImportBudgetScope budget(budgetMb << 20, true);
    }
    return 0;
}
