#pragma once
#include "geometry/CBezierPath.h"

#include <vector>

namespace kiln {

// The path of a vector line object, which it outlines as a filled polygon
// whose half-width follows a pressure per curve point. The outline is sampled
// finely only where it can be seen (the canvas rectangle, when set) and its
// size is bounded whatever the coordinates.
class CBezierBrush : public CBezierPath {
public:
    CBezierBrush();
    ~CBezierBrush() override;

    // Three one-byte options kept for the vector objects; the outline does not
    // read them.
    void SetOptions(char a, char b, char c);
    // Option k (0..2); 0 for any other k.
    char GetOption(int k) const;

    // Linear pressure between p0 and p1, clamped to 0..1. A pressure that is
    // not a number counts as 0, an infinite one as its end of the range.
    static double InterpolatePressure(double t, double p0, double p1);
    static double WidthForPressure(double width, double minRatio, double p)
    {
        return width * (minRatio + (1.0 - minRatio) * p);
    }

    // Samples along one side from start to end, then back along the other:
    // a closed polygon without a repeated first point. width is the distance
    // from the curve at full pressure, minRatio the fraction kept at pressure
    // 0; pressures holds one entry per curve point (segment count + 1).
    // Returns the number of points, or 0 with out untouched when the path is
    // empty or the pressures do not match it.
    int BuildOutline(PointList& out, double width, double minRatio, const std::vector<double>& pressures) const;

    // Samples per side stay within this plus one per segment: an outline
    // that would be longer (huge coordinates) is sampled more coarsely.
    static constexpr int kMaxSidePoints = 1 << 20;

private:
    int SegmentSteps(int i, bool cull) const;

    char m_options[3] = {};
};

} // namespace kiln
