#include "image/MipmapLevel.h"

namespace kiln {

namespace {
constexpr int kDeepestLevel = 7;
}

int MipmapLevelForScale(double scale, double& factor, double& residual)
{
    if (scale > 0.5) {
        factor = 1.0;
        residual = scale;
        return 0;
    }
    double f = 0.5;
    for (int k = 1; k < kDeepestLevel; ++k) {
        // f is 0.5^k here; the level serves scales above half of it.
        if (scale > f * 0.5) {
            factor = f;
            residual = scale / f;
            return k;
        }
        f *= 0.5;
    }
    // Every level above is too coarse a fit; leaving the outputs unset
    // would have the caller draw with stale values.
    factor = f;
    residual = scale / f;
    return kDeepestLevel;
}

int SelectMipLevel(double zoom, double& factor, double& residual)
{
    double f = factor, r = residual;
    const int level = MipmapLevelForScale(zoom, f, r);
    if (level >= kDeepestLevel)
        return -1;
    factor = f;
    residual = r;
    return level;
}

} // namespace kiln
