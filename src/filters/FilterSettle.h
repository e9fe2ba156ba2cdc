#pragma once
#include <cstdint>
#include <vector>

namespace kiln {

// The settle rule of a filter dialog's preview timer: a tick previews only
// when the parameters have rested for more than 500 ms since their last
// change and differ from those of the last preview, so a control being
// dragged never recomputes the preview. Times are the wrapping millisecond
// clock. A dialog lists every control its preview depends on, one value
// each, so a new control is one more value.
class CFilterSettle {
public:
    using Values = std::vector<int32_t>;

    // A parameter control changed at now.
    void Changed(uint32_t now) { m_lastChange = now; }
    // A preview was drawn for these values outside the timer (on showing).
    void Previewed(const Values& values) { m_shown = values; }
    // The tick at now with the current values: true, and the values
    // become the last previewed ones, when the preview is due.
    bool TakeTick(uint32_t now, const Values& values);

private:
    uint32_t m_lastChange = 0;
    Values m_shown {};
};

} // namespace kiln
