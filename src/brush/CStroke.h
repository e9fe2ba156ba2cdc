#pragma once
#include "brush/TStroke.h"
#include "util/NRECT.h"

#include <cstdint>

namespace kiln {

// A brush stroke being captured: raw samples come in through AddPoint, are
// averaged over a short window, thinned by time and distance, and the accepted
// points form the stroke that the renderer interpolates and the stroke end
// smooths. Settings are public; set them after Clear and before the first
// AddPoint. Copying goes through CopyFrom only.
//
// Index access clamps to the first or last point. On a stroke without points
// every read gives a zeroed point (and PointAt a zeroed scratch point owned
// by the stroke), so a caller that forgot to check the count reads nothing
// past the end.
class CStroke {
public:
    TStroke samples; // the last raw samples, for the moving average
    int32_t window = 0; // averaging window; 0 (or less) switches it off
    NRECT drawnArea; // canvas area drawn for this stroke so far
    TStroke points; // the accepted points: the stroke itself
    uint32_t minInterval = 50;
    double minDistance = 5.0; // in canvas pixels times the view scale
    bool keepRepeats = false; // keep a sample exactly on the last point
    bool curve = true; // join points with cardinal curves
    bool smoothTail = true; // renderer averages each settled point

    // Extrapolation walks at most this many steps beyond either end.
    static constexpr int kMaxExtrapolationSteps = 4096;

    CStroke() = default;
    CStroke(const CStroke&) = delete;
    CStroke& operator=(const CStroke&) = delete;

    // Empties points and samples and the drawn area; settings stay.
    void Clear();
    // Copies the points and the settings; samples and drawn area stay.
    void CopyFrom(const CStroke& other);
    // Offers one sample; `sample` receives the averaged values. `scale` is the
    // view zoom. Returns true when the sample was appended to points.
    bool AddPoint(TStrokePoint& sample, double scale, bool force, bool seed);

    TStrokePoint GetPoint(int i) const { return At(i); }
    TStrokePoint& PointAt(int i);
    // Point i, or one continued beyond the nearer end along the end's curvature.
    TStrokePoint GetPointExtrapolated(int i) const;

    // Position and pressure at t (0..1) from point i to i + 1, and the straight
    // distance between the two; always true.
    bool InterpolateLinear(int i, double t, double& x, double& y, double& pressure, double& length) const;
    bool InterpolateCurve(int i, double t, double& x, double& y, double& pressure, double& length) const;

    // Point i with x, y and pressure the mean of itself and its neighbours /
    // of its two neighbours alone.
    TStrokePoint AveragedPoint(int i) const;
    TStrokePoint NeighbourMeanPoint(int i) const;
    void SmoothPointInPlace(int i);
    // One pass over the whole stroke, each value from the values before it.
    void SmoothAll();
    void SmoothAllNeighbours();

private:
    // Clamped read; indices are 64-bit so that i - 1 and i + 2 cannot overflow.
    const TStrokePoint& At(int64_t i) const;
    void SmoothPass(TStrokePoint (CStroke::*mean)(int) const);

    TStrokePoint m_scratch;
};

} // namespace kiln
