/*
 * Adds up the processor's feature bits and keeps the sum in a process-wide variable, which
 * GetCpuLevel returns without asking the processor again.
 */
#include "image/CpuFeatures.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace kiln {

namespace {
int g_cpuLevel = 0;
}

int GetCpuLevel()
{
    return g_cpuLevel;
}

int DetectCpuFeatures(int* out)
{
    // Builds for other processors skip the query and store 0.
    int level = 0;
#if defined(__x86_64__) || defined(__i386__)
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) >= 1 && __get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
        level += (edx >> 23) & 1; // MMX
        level += (edx >> 25) & 1; // SSE
        level += (edx >> 26) & 1; // SSE2
    }
#endif
    g_cpuLevel = level;
    if (out)
        *out = level;
    return level;
}

} // namespace kiln
