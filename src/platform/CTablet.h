#pragma once
#include <cstdint>

namespace kiln {

// One pen-tablet report, in screen pixels and the units the tablet layer
// gives: pressure 0..1, tilts in degrees from upright (+x to the right, +y
// toward the user), rotation in degrees about the pen's axis.
struct TTabletEvent {
    enum class Kind : uint8_t { Move, Press, Release, EnterProximity, LeaveProximity };
    enum class Pointer : uint8_t { Unknown, Pen, Eraser, Cursor };

    Kind kind = Kind::Move;
    Pointer pointer = Pointer::Pen;
    double x = 0.0; // signed: screens left of or above the primary one are negative
    double y = 0.0;
    double pressure = 0.0;
    double xTilt = 0.0;
    double yTilt = 0.0;
    double rotation = 0.0;
};

// The application's pen tablet: the latest pen state, normalised for the
// stroke samples and cursors. The windowed layer feeds it tablet reports
// (HandleMessage) and tells it whether a stylus exists (StylusListed); this
// base class alone has none and stays closed, so every operation does
// nothing and strokes take mouse samples.
//
// Pen state after a report: position as given; pressure clamped to 0..1;
// azimuth the direction the pen leans as a fraction of a turn clockwise from
// the top of the tablet (0..1); altitude the angle between pen and tablet as
// a fraction of 90 degrees (0..1, 1 upright), negated for the eraser end and
// for nothing else; twist the rotation as a fraction of a turn (0..1).
class CTablet {
public:
    CTablet() = default;
    virtual ~CTablet() = default;
    CTablet(const CTablet&) = delete;
    CTablet& operator=(const CTablet&) = delete;

    // Opens when a stylus is listed; answers `open`. The mapping mode (0
    // whole desktop, 1 primary screen) is the tablet driver's business
    // here: positions always arrive in screen pixels.
    bool Open(int mappingMode);
    // Nothing to do: no context to reopen, no queue to flush.
    void Reopen(int /*mappingMode*/) { }
    void FlushPackets() { }
    // Takes in a report; true when the pen state changed (always, while
    // open). A report with pressure 0 leaves `inProximity` as it was.
    bool HandleMessage(const TTabletEvent& event);

    bool open = false;
    bool inProximity = false;
    double x = 0.0;
    double y = 0.0;
    double pressure = 0.0;
    double azimuth = 0.0;
    double altitude = 0.0;
    double twist = 0.0;

protected:
    virtual bool StylusListed() const { return false; }
};

} // namespace kiln
