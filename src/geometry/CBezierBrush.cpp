#include "geometry/CBezierBrush.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kiln {

namespace {

// Chords of an ordinary visible segment before its length raises the count.
constexpr int kDefaultSteps = 3;

double FinitePressure(double p)
{
    if (std::isfinite(p)) {
        return p;
    }
    return p > 0.0 ? 1.0 : 0.0;
}

} // namespace

CBezierBrush::CBezierBrush()
{
    SetOptions(0, 0, 0);
}

CBezierBrush::~CBezierBrush() = default;

void CBezierBrush::SetOptions(char a, char b, char c)
{
    m_options[0] = a;
    m_options[1] = b;
    m_options[2] = c;
}

char CBezierBrush::GetOption(int k) const
{
    return k >= 0 && k < 3 ? m_options[k] : 0;
}

double CBezierBrush::InterpolatePressure(double t, double p0, double p1)
{
    const double p = (1.0 - t) * FinitePressure(p0) + t * FinitePressure(p1);
    if (!(p > 0.0)) {
        return 0.0;
    }
    return p > 1.0 ? 1.0 : p;
}

int CBezierBrush::SegmentSteps(int i, bool cull) const
{
    // Outside the rendered image one chord keeps the outline closed and cheap.
    if (cull && !GetSegmentBounds(i).OverlapsArea(m_canvas.width, m_canvas.height)) {
        return 1;
    }
    const int n = GetFlattenStepsEx(i, kDefaultSteps);
    return n > 1 ? n : 1;
}

int CBezierBrush::BuildOutline(
    PointList& out, double width, double minRatio, const std::vector<double>& pressures) const
{
    const int c = GetSegmentCount();
    if (c <= 0 || pressures.size() != static_cast<size_t>(c) + 1) {
        return 0;
    }
    out.clear();

    const bool cull = !m_canvas.IsNull();
    std::vector<int> steps(static_cast<size_t>(c));
    int64_t perSide = 1;
    for (int i = 0; i < c; ++i) {
        steps[i] = SegmentSteps(i, cull);
        perSide += steps[i];
    }
    if (perSide > kMaxSidePoints) {
        const double scale = static_cast<double>(kMaxSidePoints) / static_cast<double>(perSide);
        perSide = 1;
        for (int& n : steps) {
            n = std::max(1, static_cast<int>(n * scale));
            perSide += n;
        }
    }
    out.reserve(static_cast<size_t>(2 * perSide));

    auto append = [&](int i, double t, double side) {
        const double p = InterpolatePressure(t, pressures[i], pressures[i + 1]);
        const double w = WidthForPressure(width, minRatio, p);
        double x = 0.0;
        double y = 0.0;
        OffsetPointAt(i, t, side * w, &x, &y);
        out.emplace_back(x, y);
    };

    // Each junction is sampled once per side: going forward as the start of
    // the later segment, coming back as the end of the earlier one. The
    // outermost segments take one sample more so the ends are reached.
    for (int i = 0; i < c; ++i) {
        const double dt = 1.0 / steps[i];
        const int samples = i == c - 1 ? steps[i] + 1 : steps[i];
        double t = 0.0;
        for (int k = 0; k < samples; ++k) {
            append(i, t, -1.0);
            t += dt;
        }
    }
    for (int i = c - 1; i >= 0; --i) {
        const double dt = 1.0 / steps[i];
        const int samples = i == 0 ? steps[i] + 1 : steps[i];
        double s = 0.0;
        for (int k = 0; k < samples; ++k) {
            append(i, 1.0 - s, 1.0);
            s += dt;
        }
    }
    return static_cast<int>(out.size());
}

} // namespace kiln
