#pragma once
#include "geometry/CBezier.h"
#include "geometry/PointList.h"
#include "util/NRECT.h"

#include <vector>

namespace kiln {

class CShape2;

// A path of cubic segments kept per coordinate: segment i is the pair
// (X cubic i, Y cubic i). The builders append segments from the current point;
// the flattening turns the path into points for filling and drawing.
//
// Contract: the X and Y vectors always have the same length, the segment
// count. The move-to flags have one entry per segment only for paths built
// through AddSegment and the builders; Resize (and the smoothing built on it)
// leaves them alone, and a segment without a flag counts as not starting a
// sub-path. The precision mode is a drawing preference of the path object, not
// part of its value: assignment keeps the target's.
class CBezierPath {
public:
    CBezierPath() = default;
    CBezierPath(const CBezierPath& other);
    CBezierPath& operator=(const CBezierPath& other);
    virtual ~CBezierPath();

    // Removes segments and flags and resets the precision; the current point and
    // the canvas rectangle stay.
    void Clear();
    // 1 = fine (every flattening chord count tripled); anything else is normal.
    void SetPrecision(int mode) { m_precision = mode; }
    void SetCanvasRect(const NRECT& r) { m_canvas = r; }

    int GetSegmentCount() const { return static_cast<int>(m_x.size()); }
    // Null when i is out of range.
    CBezier* GetSegmentX(int i);
    CBezier* GetSegmentY(int i);
    const CBezier* GetSegmentX(int i) const;
    const CBezier* GetSegmentY(int i) const;
    // Chord length of segment i with n chords; 0 out of range.
    double GetSegmentLength(int i, int n) const;
    // Pixels touched by the four control points (truncated toward zero); a
    // control value that is not a number adds nothing, huge ones are clamped.
    NRECT GetSegmentBounds(int i) const;
    // False, outputs untouched, when i is out of range.
    bool PointAt(int i, double t, double* x, double* y) const;
    bool HasSubpaths() const;

    void MoveTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    void CurveToV(double x2, double y2, double x3, double y3);
    void CurveToY(double x1, double y1, double x3, double y3);
    void LineTo(double x, double y);
    void SetCurrentPoint(double x, double y)
    {
        m_curX = x;
        m_curY = y;
    }
    // Appends a zero segment with the given flag; the builders fill it.
    void AddSegment(bool moveTo);
    // Sizes the segment vectors to n (negative counts as 0); flags untouched.
    void Resize(int n);

    // Flattening. A chord count never exceeds kMaxFlattenSteps (tripled in
    // fine mode), however long or broken (NaN, infinite) the segment is.
    static constexpr int kMaxFlattenSteps = 8192;
    int GetFlattenSteps(int i) const;
    int GetFlattenStepsEx(int i, int defaultSteps) const;
    void FlattenSegment(int i, PointList& pts) const;
    void Flatten(PointList& pts) const;
    void FlattenContours(CShape2& shape) const;

    // Smooth curves through points: one segment per pair of consecutive
    // points, handles along the chord between each point's neighbours. The
    // segments are sized with Resize; flags, current point, precision and
    // canvas rectangle stay. Too few points leave the path as it was.
    static CVector2<double> GetSmoothPoint(const PointList& pts, int i);
    void SetSmoothClosed(const PointList& pts, double tension);
    void SetSmoothOpen(const PointList& pts, double tension);
    // The open curve with sharp turns (over 45 degrees) left without handles;
    // corners gets one flag per point, true where the line turns by more than
    // 110 degrees.
    void SetSmoothOpenCorners(const PointList& pts, double tension, std::vector<bool>& corners);

    // The point of segment i at t moved by d along the curve's unit normal
    // (+90 degrees from the direction of travel). False, outputs untouched,
    // when i is out of range.
    bool OffsetPointAt(int i, double t, double d, double* x, double* y) const;

    // Whole-path edits; none moves the current point or touches the flags.
    void Offset(double dx, double dy);
    void MoveCenterToOrigin();
    void Scale(double sx, double sy);
    void Rotate(double angle);

protected:
    bool IsMoveTo(int i) const { return i >= 0 && static_cast<size_t>(i) < m_moveTo.size() && m_moveTo[i]; }

    int m_precision = 0;
    double m_curX = 0.0;
    double m_curY = 0.0;
    NRECT m_canvas;
    std::vector<CBezier> m_x;
    std::vector<CBezier> m_y;
    std::vector<bool> m_moveTo;
};

} // namespace kiln
