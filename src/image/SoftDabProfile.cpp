#include "image/SoftDabProfile.h"

#include <algorithm>
#include <cmath>

#include "util/SafeTrunc.h"

namespace kiln {

namespace {

constexpr double kSigma = 10.0 / 33.0;
// A radius beyond this is no dab any kernel draws; it only bounds the size
// of the table for a nonsense radius.
constexpr double kMaxProfileRadius = 1000.0;

} // namespace

void FillSoftDabProfile(std::vector<int32_t>& profile, double r, int alpha, double softness)
{
    const int32_t b = std::max(ClampedTrunc<int32_t>(4.0 * r, 1, static_cast<int32_t>(4 * kMaxProfileRadius)), 1);
    const int32_t count = ClampedTrunc<int32_t>(4.0 * (r + 5.0), 0, static_cast<int32_t>(4 * (kMaxProfileRadius + 5)));
    double s = softness;
    if (!(s >= 1.0))
        s = 1.0;
    if (s > 100.0)
        s = 100.0;
    profile.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / b;
        if (s != 1.0)
            t = std::pow(t, s);
        const double g = std::exp(-(t * t) / (2.0 * kSigma * kSigma));
        profile[static_cast<size_t>(i)] = ClampedTrunc<int32_t>(alpha * g / 255.0 * 255.0, 0, 255);
    }
}

std::vector<int32_t> MakeSoftDabProfile(double r, int alpha, double softness)
{
    std::vector<int32_t> profile;
    FillSoftDabProfile(profile, r, alpha, softness);
    return profile;
}

} // namespace kiln
