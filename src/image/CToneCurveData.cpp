/*
 * Keeps a 256-entry tone table and a Bezier path in step with a list of control points. Reset
 * writes all three directly, while Update rebuilds the path from the points and then samples it
 * for the table, so the path has to come first. HitCurve reads the path and sees an edit only
 * after Update; HitPoint reads the points themselves.
 */
#include "image/CToneCurveData.h"

#include "geometry/NearestPoint.h"

#include <algorithm>

namespace kiln {

namespace {

constexpr double kTop = CToneCurveData::kLevels - 1;

// The straight identity path from (0, 0) to (255, 255).
void SetDiagonal(CBezierPath& path)
{
    path.Clear();
    path.SetCurrentPoint(0.0, 0.0);
    path.LineTo(kTop, kTop);
}

// First table index at or after level x (x may lie outside the graph).
int LevelIndex(double x)
{
    // The negated test also sends NaN to 0, before the cast could see it.
    if (!(x > 0.0))
        return 0;
    if (x >= CToneCurveData::kLevels)
        return CToneCurveData::kLevels;
    return static_cast<int>(x);
}

} // namespace

CToneCurveData::CToneCurveData()
{
    Reset();
}

void CToneCurveData::Reset()
{
    m_points.assign({ { 0.0, 0.0 }, { kTop, kTop } });
    for (int i = 0; i < kLevels; ++i)
        m_table[i] = i;
    SetDiagonal(m_path);
}

void CToneCurveData::Update()
{
    if (m_points.size() < 2)
        return;
    const CVector2<double> first = m_points.front();
    const CVector2<double> last = m_points.back();
    // The exact identity skips the curve search, so entry i is exactly i.
    if (m_points.size() == 2 && first.x == 0.0 && first.y == 0.0 && last.x == kTop && last.y == kTop) {
        for (int i = 0; i < kLevels; ++i)
            m_table[i] = i;
        SetDiagonal(m_path);
        return;
    }

    // Levels beyond the end points stay flat at the end points' outputs.
    for (int i = 0; i < kLevels && i < first.x; ++i)
        m_table[i] = first.y;
    for (int i = LevelIndex(last.x); i < kLevels; ++i)
        m_table[i] = last.y;

    m_path.Clear();
    m_path.SetSmoothOpen(m_points, 1.0);

    // Entries between the end points come from the path. LevelIndex drops fractions, so with
    // last.x at 10.5 the flat fill has also written entry 10; this later pass overwrites it.
    for (int i = LevelIndex(first.x); i < kLevels && i < last.x; ++i) {
        int segment = 0;
        double t = 0.0;
        CurveNearestByX(m_path, i, 0.0, &segment, &t);
        double x = 0.0;
        double y = 0.0;
        m_path.PointAt(segment, t, &x, &y);
        m_table[i] = std::clamp(y, 0.0, kTop);
    }
}

bool CToneCurveData::HitPoint(int32_t x, int32_t y, int* index) const
{
    return NearestPointIndex(m_points, x, y, index) < kHitDistance;
}

bool CToneCurveData::HitCurve(int32_t x, int32_t y, int* segment, double* t) const
{
    return CurveNearestPoint(m_path, x, y, segment, t) < kHitDistance;
}

} // namespace kiln
