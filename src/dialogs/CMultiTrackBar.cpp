#include "dialogs/CMultiTrackBar.h"

#include "image/TBltInfo32.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/SafeTrunc.h"

#include <cmath>

namespace kiln {

namespace {

constexpr uint32_t kMarkerColour = 0xFFFF0000;
constexpr uint8_t kMarkerShade = 64;
constexpr uint32_t kFrameColour = 0xFF000000;
constexpr uint8_t kFrameOpacity = 196;

} // namespace

CMultiTrackBar::CMultiTrackBar() = default;

CMultiTrackBar::~CMultiTrackBar() = default;

void CMultiTrackBar::SetBounds(int32_t x, int32_t y, int32_t w, int32_t h)
{
    m_bounds.Set(x, y, w, h);
    m_canvas.Resize(w, h);
    m_background.Resize(w, h);
    m_background.Fill(0xFFFFFFFF);
}

void CMultiTrackBar::SetRange(double min, double max)
{
    if (min == max)
        return;
    m_displayMin = m_lowerLimit = min;
    m_displayMax = m_upperLimit = max;
}

void CMultiTrackBar::SetLowerLimit(double limit)
{
    m_lowerLimit = limit;
}

void CMultiTrackBar::AddValue(double v)
{
    ClampAbove(v);
    ClampBelow(v);
    m_values.push_back(v);
}

double CMultiTrackBar::GetValue(int32_t i) const
{
    return IsValidIndex(i) ? m_values[static_cast<size_t>(i)] : 0.0;
}

void CMultiTrackBar::SetValue(int32_t i, double v)
{
    if (!IsValidIndex(i))
        return;
    // Only reaching or passing a neighbour pushes the value off it; one that
    // lies between them stays, however close. The upper neighbour decides
    // when both apply, and the clamps come last, so they may undo either.
    if (keepOrder) {
        if (IsValidIndex(i - 1) && GetValue(i - 1) >= v)
            v = GetValue(i - 1) + minGap;
        if (IsValidIndex(i + 1) && GetValue(i + 1) <= v)
            v = GetValue(i + 1) - minGap;
    }
    ClampAbove(v);
    ClampBelow(v);
    m_values[static_cast<size_t>(i)] = v;
}

void CMultiTrackBar::SetValueUnordered(int32_t i, double v)
{
    if (!IsValidIndex(i))
        return;
    ClampAbove(v);
    ClampBelow(v);
    m_values[static_cast<size_t>(i)] = v;
}

void CMultiTrackBar::CenterValue(int32_t i)
{
    if (IsValidIndex(i - 1) && IsValidIndex(i + 1))
        SetValue(i, (GetValue(i - 1) + GetValue(i + 1)) * 0.5);
}

void CMultiTrackBar::AddThumbImage(const CImage32& image, int32_t offset)
{
    m_thumbImages.push_back(image);
    m_thumbOffsets.push_back(offset);
}

const CImage32* CMultiTrackBar::GetThumbImage(int32_t i) const
{
    if (i < 0 || static_cast<size_t>(i) >= m_thumbImages.size())
        return nullptr;
    return &m_thumbImages[static_cast<size_t>(i)];
}

void CMultiTrackBar::MouseDown(int32_t x, int32_t y)
{
    // 64-bit sums: bounds near the end of the int range must not wrap.
    const int64_t left = m_bounds.x, top = m_bounds.y;
    const bool inside = x >= left && y >= top && x < left + m_bounds.width && y < top + m_bounds.height;
    if (m_values.empty() || !inside || !HasScale())
        return;
    m_dragging = true;
    m_dragIndex = FindNearestThumb(static_cast<double>(x) - left);
    MouseMove(x, y);
}

void CMultiTrackBar::MouseMove(int32_t x, int32_t /*y*/)
{
    // Without a scale every pixel would give the same value, so a thumb
    // dragged there would jump to the display minimum: it stays put instead.
    if (m_values.empty() || !m_dragging || m_dragIndex == -1 || !HasScale())
        return;
    SetValue(m_dragIndex, PixelToValue(static_cast<double>(x) - m_bounds.x));
}

void CMultiTrackBar::MouseUp()
{
    m_dragging = false;
}

int32_t CMultiTrackBar::FindNearestThumb(double x) const
{
    if (m_values.empty())
        return -1;
    const double t = PixelToValue(x);
    int32_t best = 0;
    for (int32_t j = 1; j < ThumbCount(); ++j)
        if (std::fabs(GetValue(j) - t) < std::fabs(GetValue(best) - t))
            best = j;
    return best;
}

bool CMultiTrackBar::HasScale() const
{
    const double span = m_displayMax - m_displayMin;
    return m_bounds.width > 0 && span != 0.0 && std::isfinite(span);
}

double CMultiTrackBar::ValueToPixel(double v) const
{
    if (!HasScale())
        return 0.0;
    const double factor = m_bounds.width / (m_displayMax - m_displayMin);
    return (v - m_displayMin) * factor;
}

double CMultiTrackBar::PixelToValue(double x) const
{
    if (!HasScale())
        return m_displayMin;
    const double factor = (m_displayMax - m_displayMin) / m_bounds.width;
    return m_displayMin + factor * x;
}

void CMultiTrackBar::ClampAbove(double& v) const
{
    if (!clampUpper)
        return;
    if (v > m_displayMax)
        v = m_displayMax;
    if (v > m_upperLimit)
        v = m_upperLimit;
}

void CMultiTrackBar::ClampBelow(double& v) const
{
    if (!clampLower)
        return;
    if (v < m_displayMin)
        v = m_displayMin;
    if (v < m_lowerLimit)
        v = m_lowerLimit;
}

void CMultiTrackBar::Paint()
{
    m_canvas.Copy(m_background);
    const int32_t h = m_canvas.height;
    TBltInfo32 key;
    key.op = BltOp::ColorKey;
    key.keyColor = kThumbKeyColour;
    key.opacity = 255;
    // A lone thumb shades the part of the bar left of it and stands on a
    // 2-pixel line; among several, each marker is a line in a narrow band so
    // that neighbours stay apart.
    const bool lone = m_values.size() == 1;
    for (int32_t i = 0; i < ThumbCount(); ++i) {
        const double p = ValueToPixel(GetValue(i));
        if (const CImage32* image = GetThumbImage(i)) {
            const int32_t x = TruncCoord(p - image->width / 2);
            m_canvas.Blt(&key, x, m_thumbOffsets[static_cast<size_t>(i)], *image);
        } else if (lone) {
            m_canvas.BlendFillRect(0, 0, TruncCoord(p), h, kMarkerColour, kMarkerShade);
            m_canvas.BlendFillRect(TruncCoord(p), 0, 2, h, kMarkerColour, 255);
        } else {
            m_canvas.BlendFillRect(TruncCoord(p - 1.0), 0, 3, h, kMarkerColour, kMarkerShade);
            m_canvas.BlendFillRect(TruncCoord(p), 0, 1, h, kMarkerColour, 255);
        }
    }
    m_canvas.DrawRectOutline(0, 0, m_bounds.width, m_bounds.height, kFrameColour, kFrameOpacity);
}

void CMultiTrackBar::PaintTo(CImage32& target)
{
    Paint();
    target.CopyAt(m_bounds.x, m_bounds.y, m_canvas);
}

void CMultiTrackBar::PaintToWindow(CBitmapWindow& window)
{
    Paint();
    m_canvas.DrawToWindowAt(window, m_bounds.x, m_bounds.y);
}

} // namespace kiln
