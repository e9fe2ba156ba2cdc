#pragma once
#include <cstdint>
#include <vector>

#include "image/CImage32.h"
#include "platform_qt/CImageView.h"
#include "util/NRECT.h"

namespace kiln {

class CBitmapWindow;

// A horizontal slider with any number of thumbs, each holding a double, that
// has no window of its own. Its owner (a panel, a dialog) places it with
// SetBounds in the owner's own coordinates, forwards every press, move and
// release to it (several sliders in a row is fine: only the one under a
// press starts a drag) and reads back IsDragging and GetValue; it asks the
// slider to paint itself into the canvas, onto an image or onto a window.
//
// Values map linearly onto the pixels of the bounds: the display minimum at
// pixel 0, the display maximum at pixel width. The limits narrow what a
// thumb may take inside that scale. Thumb i is drawn with thumb image i when
// it has one, as a red marker otherwise; thumb images leave their opaque
// pure blue (kThumbKeyColour) pixels out.
//
// Held by value; not copyable (the canvas is a window image).
class CMultiTrackBar {
public:
    static constexpr uint32_t kThumbKeyColour = 0xFF0000FF;

    CMultiTrackBar();
    ~CMultiTrackBar();
    CMultiTrackBar(const CMultiTrackBar&) = delete;
    CMultiTrackBar& operator=(const CMultiTrackBar&) = delete;

    // Sizes canvas and background to w x h and makes the background opaque
    // white; call it before the first paint. Values, range and limits stay.
    void SetBounds(int32_t x, int32_t y, int32_t w, int32_t h);
    // Display range and both limits; equal ends change nothing. Values
    // already held are not clamped again.
    void SetRange(double min, double max);
    void SetLowerLimit(double limit);

    // A new last thumb, clamped but not kept in order.
    void AddValue(double v);
    // 0.0 for an index that names no thumb.
    double GetValue(int32_t i) const;
    // With keepOrder, a value that reaches or passes a neighbour is put
    // minGap short of it; then the clamps. Ignored for an index that names no
    // thumb.
    void SetValue(int32_t i, double v);
    // Clamped only, whatever keepOrder says.
    void SetValueUnordered(int32_t i, double v);
    // The thumb to the mean of its two neighbours through SetValue; nothing
    // unless both neighbours exist.
    void CenterValue(int32_t i);
    int32_t ThumbCount() const { return static_cast<int32_t>(m_values.size()); }

    // A copy of image is drawn for the next thumb without one, its top at y
    // = offset in the canvas.
    void AddThumbImage(const CImage32& image, int32_t offset);

    // A press inside the bounds picks the thumb nearest to x (the lower
    // index on a tie), starts a drag and moves the thumb to x. While
    // dragging the thumb follows x wherever the pointer goes, held by the
    // clamps.
    void MouseDown(int32_t x, int32_t y);
    void MouseMove(int32_t x, int32_t y);
    void MouseUp();
    bool IsDragging() const { return m_dragging; }
    // The thumb of the current or last drag; -1 before the first.
    int32_t DragIndex() const { return m_dragIndex; }

    // Composes background, thumbs and frame into the canvas.
    void Paint();
    // Paint, then a plain copy of the canvas to (bounds x, bounds y).
    void PaintTo(CImage32& target);
    void PaintToWindow(CBitmapWindow& window);

    const NRECT& Bounds() const { return m_bounds; }
    const CImageView& Canvas() const { return m_canvas; }
    // What the thumbs are drawn over; an owner may draw into it after
    // SetBounds.
    CImage32& Background() { return m_background; }

    // Set by owners right after construction. Clearing a clamp flag lifts
    // both the display bound and the limit on that side.
    bool clampUpper = true;
    bool clampLower = true;
    bool keepOrder = true;
    double minGap = 1.0;

private:
    bool IsValidIndex(int32_t i) const { return i >= 0 && i < ThumbCount(); }
    // Null when thumb i has no image.
    const CImage32* GetThumbImage(int32_t i) const;
    // x relative to the left edge of the bounds; -1 without thumbs.
    int32_t FindNearestThumb(double x) const;
    // Whether pixels and values map onto each other at all: bounds without
    // width or a range without length would divide by zero.
    bool HasScale() const;
    double ValueToPixel(double v) const;
    double PixelToValue(double x) const;
    void ClampAbove(double& v) const;
    void ClampBelow(double& v) const;

    CImageView m_canvas;
    CImage32 m_background;
    NRECT m_bounds { 0, 0, 100, 10 };
    double m_displayMin = 0.0;
    double m_displayMax = 100.0;
    double m_lowerLimit = 0.0;
    double m_upperLimit = 100.0;
    std::vector<double> m_values;
    std::vector<CImage32> m_thumbImages;
    std::vector<int32_t> m_thumbOffsets;
    bool m_dragging = false;
    int32_t m_dragIndex = -1;
};

} // namespace kiln
