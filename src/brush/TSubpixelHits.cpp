/*
 * Cuts the unit interval of a coordinate into twenty parts and remembers, for each axis, which
 * parts were touched. Marks are flags, so hitting one part twice counts once against the
 * threshold.
 */
#include "brush/TSubpixelHits.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace kiln {

namespace {

int32_t CountHits(const uint8_t (&hits)[TSubpixelHits::kParts])
{
    return static_cast<int32_t>(std::count_if(std::begin(hits), std::end(hits), [](uint8_t h) { return h != 0; }));
}

} // namespace

void TSubpixelHits::Init()
{
    Reset();
    threshold = 1;
}

void TSubpixelHits::Reset()
{
    column = row = lastX = lastY = kNone;
    ClearX();
    ClearY();
}

void TSubpixelHits::ClearX()
{
    std::fill(std::begin(xHits), std::end(xHits), uint8_t { 0 });
}

void TSubpixelHits::ClearY()
{
    std::fill(std::begin(yHits), std::end(yHits), uint8_t { 0 });
}

int32_t TSubpixelHits::PartOf(double v)
{
    const double part = (v - std::floor(v)) * kParts;
    // Written as a negation so that NaN, which fails the comparison, also takes part 0. Negative
    // coordinates work as well: -0.25 has the fraction 0.75 and falls in part 15.
    if (!(part >= 0.0))
        return 0;
    return part >= kParts - 1 ? kParts - 1 : static_cast<int32_t>(part);
}

void TSubpixelHits::MarkX(double x)
{
    xHits[PartOf(x)] = 1;
}

void TSubpixelHits::MarkY(double y)
{
    yHits[PartOf(y)] = 1;
}

bool TSubpixelHits::CoveredX() const
{
    return CountHits(xHits) >= threshold;
}

bool TSubpixelHits::CoveredY() const
{
    return CountHits(yHits) >= threshold;
}

} // namespace kiln
