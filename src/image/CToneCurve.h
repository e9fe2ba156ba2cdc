#pragma once
#include <cstdint>

#include "image/CToneCurveData.h"

namespace kiln {

class CImage32;

// The editor state behind the tone-curve dialog: four curves (0 "RGB", the
// master curve, then 1 "R", 2 "G", 3 "B"), the one being edited, and the
// drag of a control point. The dialog passes mouse positions in graph
// coordinates (x to the right, y upwards, 0..255) and reads the tables; after
// every call the tables match the points.
class CToneCurve {
public:
    static constexpr int kChannels = 4;

    CToneCurve();

    // Identity curves, channel 0, no drag.
    void Reset();
    // Button 0 (primary) adds a point on the curve or starts dragging the
    // point under the pointer; button 1 deletes the middle point under it.
    void MouseDown(int32_t x, int32_t y, int button);
    // Moves the dragged point, kept inside the graph and between its
    // neighbours; a middle point dragged off the graph is deleted.
    void MouseMove(int32_t x, int32_t y);
    // The button was released.
    void ClearFlags();
    // The graph over 0..255 in both directions of image.
    void Draw(CImage32& image) const;

    int Channel() const { return m_channel; }
    // Limited to 0..3.
    void SetChannel(int channel);
    // channel 0..3.
    const CToneCurveData& Curve(int channel) const { return m_channels[channel]; }
    // Curves 1, 2 and 3 become copies of curve 0: points, table and path.
    void CopyMasterToChannels();
    bool Changed() const { return m_changed; }
    bool Dragging() const { return m_dragging; }
    int DragIndex() const { return m_dragIndex; }

private:
    CToneCurveData& Current() { return m_channels[m_channel]; }

    CToneCurveData m_channels[kChannels];
    bool m_changed = false;
    bool m_dragging = false;
    int32_t m_dragIndex = 0;
    int32_t m_channel = 0;
};

} // namespace kiln
