#pragma once
#include "geometry/CBezierPath.h"
#include "geometry/PointList.h"

namespace kiln {

// One tone curve: control points ordered by x in the 256 x 256 graph, the
// smooth path through them and the 256-entry lookup table taken from that
// path. There are always at least two points; the first and last are the
// curve's end points and are never removed. The editor changes the points
// and calls Update, so the path and table always match the points after an
// edit.
class CToneCurveData {
public:
    static constexpr int kLevels = 256;
    // A pointer closer than this to a point or to the curve hits it.
    static constexpr double kHitDistance = 7.0;

    CToneCurveData();

    // The identity: points (0, 0) and (255, 255), table[i] = i, a straight
    // path.
    void Reset();
    // Rebuilds the path and the table from the points.
    void Update();

    // The nearest control point, when it is closer than kHitDistance.
    bool HitPoint(int32_t x, int32_t y, int* index) const;
    // The nearest place on the path, when it is closer than kHitDistance.
    bool HitCurve(int32_t x, int32_t y, int* segment, double* t) const;

    // table[i] is the output level 0.0..255.0 of input level i.
    const double* GetTable() const { return m_table; }

    const PointList& Points() const { return m_points; }
    // For the editor, which keeps the points ordered and calls Update.
    PointList& EditPoints() { return m_points; }
    const CBezierPath& Path() const { return m_path; }

private:
    PointList m_points;
    double m_table[kLevels] = {};
    CBezierPath m_path;
};

} // namespace kiln
