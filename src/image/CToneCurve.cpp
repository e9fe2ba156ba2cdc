/*
 * Turns mouse input into edits of one tone curve's control points and paints the four curves with
 * the selected one's handles. A press adds, grabs or deletes a point; the moves that follow shift
 * the grabbed one by the index stored at the press, until the flags are cleared. Edits change the
 * point list in place, so Update has to follow them before the table is read again.
 */
#include "image/CToneCurve.h"

#include "geometry/NearestPoint.h"
#include "image/CImage32.h"
#include "util/SafeTrunc.h"

#include <algorithm>

namespace kiln {

namespace {

constexpr int32_t kTop = CToneCurveData::kLevels - 1;

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kChannelColours[CToneCurve::kChannels] = { 0xFF000000, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF };
constexpr uint8_t kGuideOpacity = 32;
constexpr uint8_t kOtherChannelOpacity = 32;

bool InsideGraph(int32_t x, int32_t y)
{
    return x >= 0 && x <= kTop && y >= 0 && y <= kTop;
}

// A graph coordinate (y already flipped) as a pixel, limited to the graph.
int32_t GraphPixel(double v)
{
    return ClampedTrunc(v, 0, kTop);
}

} // namespace

CToneCurve::CToneCurve()
{
    Reset();
}

void CToneCurve::Reset()
{
    m_changed = false;
    m_dragging = false;
    m_dragIndex = 0;
    m_channel = 0;
    for (CToneCurveData& curve : m_channels)
        curve.Reset();
}

void CToneCurve::SetChannel(int channel)
{
    // Current() and Draw index the curves without a check of their own, so this clamp keeps them
    // in range: -1 gives 0, 7 gives 3.
    m_channel = std::clamp(channel, 0, kChannels - 1);
}

void CToneCurve::ClearFlags()
{
    m_changed = false;
    m_dragging = false;
}

void CToneCurve::MouseDown(int32_t x, int32_t y, int button)
{
    CToneCurveData& curve = Current();
    int segment = 0;
    double t = 0.0;
    if (curve.HitCurve(x, y, &segment, &t)) {
        PointList& points = curve.EditPoints();
        int k = 0;
        const bool onPoint = curve.HitPoint(x, y, &k);
        if (!onPoint) {
            if (button == 0) {
                // A hit on segment 0, between points 0 and 1, puts the new point at index 1, which
                // keeps the list in curve order.
                points.insert(points.begin() + segment + 1, CVector2<double>(x, y));
                m_dragging = true;
                m_dragIndex = segment + 1;
                // Runs the new point through the same limits as a drag, since the pointer may lie
                // at or past a neighbour's x.
                MouseMove(x, y);
            }
        } else if (button == 0) {
            m_dragging = true;
            m_dragIndex = k;
            MouseMove(x, y);
        } else if (k != 0 && k + 1 != static_cast<int>(points.size())) {
            points.erase(points.begin() + k);
        }
    }
    curve.Update();
    m_changed = true;
}

void CToneCurve::MouseMove(int32_t x, int32_t y)
{
    if (!m_dragging)
        return;
    CToneCurveData& curve = Current();
    PointList& points = curve.EditPoints();
    const int count = static_cast<int>(points.size());
    const int k = m_dragIndex;
    // SetChannel leaves a drag running, so the index may not fit the list of the curve now
    // selected; the drag then ends.
    if (k < 0 || k >= count) {
        m_dragging = false;
        return;
    }
    const bool endPoint = k == 0 || k == count - 1;
    // Tested on the raw position, because after the clamping below no point would count as
    // outside. End points skip the deletion and slide along the border.
    if (!InsideGraph(x, y) && !endPoint) {
        points.erase(points.begin() + k);
        curve.Update();
        m_dragging = false;
        return;
    }

    x = std::clamp(x, 0, kTop);
    y = std::clamp(y, 0, kTop);
    // Neighbours bound the point, so the points stay ordered by x: it may
    // reach the left one's x but stays one below the right one's.
    if (k > 0 && x <= points[k - 1].x)
        x = static_cast<int32_t>(points[k - 1].x + 0.1);
    if (k + 1 < count && x >= points[k + 1].x)
        x = static_cast<int32_t>(points[k + 1].x - 0.1);
    points[k] = CVector2<double>(x, y);
    curve.Update();
}

void CToneCurve::Draw(CImage32& image) const
{
    image.Fill(kWhite);
    image.DrawLine(128, 0, 128, 256, kBlack, kGuideOpacity);
    image.DrawLine(0, 128, 256, 128, kBlack, kGuideOpacity);

    for (int c = 0; c < kChannels; ++c) {
        const double* table = m_channels[c].GetTable();
        const uint8_t opacity = c == m_channel ? 255 : kOtherChannelOpacity;
        // One pixel per level; rows count downwards, so a table value of kTop lands on row 0.
        for (int i = 0; i < CToneCurveData::kLevels; ++i)
            image.MixPixel(i, GraphPixel(kTop - table[i]), kChannelColours[c], opacity);
    }

    // Handles come after the curves, so they stay visible on top.
    const PointList& points = m_channels[m_channel].Points();
    for (size_t i = 0; i < points.size(); ++i) {
        const int32_t px = static_cast<int32_t>(points[i].x);
        const int32_t py = static_cast<int32_t>(kTop - points[i].y);
        image.FillRect(px - 3, py - 3, 6, 6, kBlack);
        if (i == 0 || i + 1 == points.size())
            image.FillRect(px - 1, py - 1, 2, 2, kWhite);
    }
}

void CToneCurve::CopyMasterToChannels()
{
    for (int channel = 1; channel < kChannels; ++channel)
        m_channels[channel] = m_channels[0];
}

} // namespace kiln
