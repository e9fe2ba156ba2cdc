/*
 * Combines processor checks with two switches to decide whether the AVX2 and AVX-512 builds run;
 * both switches are plain globals, read afresh on each query.
 */
#include "image/RowOpsIsa.h"

namespace kiln {

namespace {
bool HasAvx2()
{
#if defined(__x86_64__) || defined(__i386__)
    // May run from a static initialiser, before the run-time library has
    // asked the processor itself.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool g_useAvx2 = HasAvx2();
bool g_allowAvx512 = true;
} // namespace

bool RowOpsUseAvx2()
{
    return g_useAvx2;
}

void AllowRowOpsAvx2(bool allowed)
{
    // Asks the processor again, so allowing cannot turn on what it lacks.
    g_useAvx2 = allowed && HasAvx2();
}

bool ProcessorHasAvx512()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl")
        && __builtin_cpu_supports("avx512dq");
#else
    return false;
#endif
}

bool RowOpsUseAvx512()
{
    // The processor is asked once, on the first call.
    static const bool has = ProcessorHasAvx512();
    return has && g_useAvx2 && g_allowAvx512;
}

void AllowRowOpsAvx512(bool allowed)
{
    g_allowAvx512 = allowed;
}

} // namespace kiln
