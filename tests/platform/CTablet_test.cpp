/*
 * Checks how CTablet turns TTabletEvent reports into pen state: pressure, lean, twist, position
 * and proximity. Report builds the events, and StylusTablet stands in where Open has to succeed
 * without a device; the plain CTablet covers the case where Open answers false. Every test builds
 * its own tablet and opens it before sending events, so no pen state passes from one test to the
 * next.
 */
#include "platform/CTablet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kiln {
namespace {

class StylusTablet : public CTablet {
protected:
    bool StylusListed() const override { return true; }
};

using Kind = TTabletEvent::Kind;
using Pointer = TTabletEvent::Pointer;

// Tilts and rotation are in degrees. The kind, x and y keep the defaults of TTabletEvent, so a
// test that needs a proximity event or a position sets those fields itself.
TTabletEvent Report(Pointer pointer, double pressure, double xTilt, double yTilt, double rotation = 0.0)
{
    TTabletEvent e;
    e.pointer = pointer;
    e.pressure = pressure;
    e.xTilt = xTilt;
    e.yTilt = yTilt;
    e.rotation = rotation;
    return e;
}

TEST(CTablet, WithoutAStylusEverythingAnswersFalse)
{
    CTablet tablet;
    EXPECT_FALSE(tablet.Open(1));
    EXPECT_FALSE(tablet.HandleMessage(Report(Pointer::Pen, 0.5, 0, 0)));
    TTabletEvent enter;
    enter.kind = Kind::EnterProximity;
    EXPECT_FALSE(tablet.HandleMessage(enter));
    EXPECT_FALSE(tablet.inProximity);
    EXPECT_EQ(tablet.pressure, 0.0);
    // Reopen after a refused Open must not leave the tablet marked open.
    tablet.Reopen(0);
    EXPECT_FALSE(tablet.open);
}

TEST(CTablet, PenStateFromAReport)
{
    // A comparison with NaN is false, so a plain range check can let it through; the cases
    // therefore try it in pressure, tilt and rotation.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        TTabletEvent report;
        // Azimuth and twist are fractions of a turn: 90 degrees gives 90 / 360 = 0.25, and -90
        // wraps to 0.75. Altitude is 1 upright and 0 flat, negative for the eraser end.
        double pressure, azimuth, altitude, twist;
    };
    const double lean45 = 0.5; // 45 degrees from the tablet
    const Case cases[] = {
        { "pen upright", Report(Pointer::Pen, 0.5, 0, 0), 0.5, 0.0, 1.0, 0.0 },
        { "eraser upright", Report(Pointer::Eraser, 0.5, 0, 0), 0.5, 0.0, -1.0, 0.0 },
        { "leaning away from the user", Report(Pointer::Pen, 1, 0, -45), 1.0, 0.0, lean45, 0.0 },
        { "leaning right", Report(Pointer::Pen, 1, 45, 0), 1.0, 0.25, lean45, 0.0 },
        { "leaning toward the user", Report(Pointer::Pen, 1, 0, 45), 1.0, 0.5, lean45, 0.0 },
        { "leaning left", Report(Pointer::Pen, 1, -45, 0), 1.0, 0.75, lean45, 0.0 },
        { "eraser leaning right", Report(Pointer::Eraser, 1, 45, 0), 1.0, 0.25, -lean45, 0.0 },
        { "twisted a quarter", Report(Pointer::Pen, 1, 0, 0, 90), 1.0, 0.0, 1.0, 0.25 },
        { "twisted back a quarter", Report(Pointer::Pen, 1, 0, 0, -90), 1.0, 0.0, 1.0, 0.75 },
        { "twisted a full turn", Report(Pointer::Pen, 1, 0, 0, 360), 1.0, 0.0, 1.0, 0.0 },
        // Out of range: clamped, and the sign stays with the pen end.
        { "pressure above 1", Report(Pointer::Pen, 7.5, 0, 0), 1.0, 0.0, 1.0, 0.0 },
        { "pressure below 0", Report(Pointer::Pen, -2, 0, 0), 0.0, 0.0, 1.0, 0.0 },
        { "pressure not a number", Report(Pointer::Pen, nan, 0, 0), 0.0, 0.0, 1.0, 0.0 },
        { "tilt beyond flat", Report(Pointer::Pen, 1, 400, 0), 1.0, 0.25, 0.0, 0.0 },
        { "tilt not a number", Report(Pointer::Pen, 1, nan, inf), 1.0, 0.0, 1.0, 0.0 },
        { "rotation not a number", Report(Pointer::Pen, 1, 0, 0, nan), 1.0, 0.0, 1.0, 0.0 },
    };
    for (const Case& c : cases) {
        // A new tablet for each case, so that an expected 0 cannot be left over from the case
        // before.
        StylusTablet tablet;
        ASSERT_TRUE(tablet.Open(0));
        EXPECT_TRUE(tablet.HandleMessage(c.report)) << c.what;
        EXPECT_DOUBLE_EQ(tablet.pressure, c.pressure) << c.what;
        EXPECT_NEAR(tablet.azimuth, c.azimuth, 1e-12) << c.what;
        EXPECT_NEAR(tablet.altitude, c.altitude, 1e-12) << c.what;
        EXPECT_NEAR(tablet.twist, c.twist, 1e-12) << c.what;
        EXPECT_GE(tablet.azimuth, 0.0);
        // The range is half open: a full turn reads as 0, not 1.
        EXPECT_LT(tablet.azimuth, 1.0);
        EXPECT_LT(tablet.twist, 1.0);
    }
}

TEST(CTablet, UprightEraserIsExactlyMinusOne)
{
    StylusTablet tablet;
    tablet.Open(1);
    tablet.HandleMessage(Report(Pointer::Eraser, 0.3, 0, 0));
    // Compared exactly, where the table above allows 1e-12.
    EXPECT_EQ(tablet.altitude, -1.0);
}

TEST(CTablet, ProximityFromEnterAndLeaveAndFromPressure)
{
    StylusTablet tablet;
    tablet.Open(0);
    TTabletEvent hover = Report(Pointer::Pen, 0.0, 0, 0);
    EXPECT_TRUE(tablet.HandleMessage(hover));
    EXPECT_FALSE(tablet.inProximity); // pressure 0 does not bring the pen near

    TTabletEvent enter;
    enter.kind = Kind::EnterProximity;
    tablet.HandleMessage(enter);
    EXPECT_TRUE(tablet.inProximity);
    EXPECT_TRUE(tablet.HandleMessage(hover));
    EXPECT_TRUE(tablet.inProximity); // nor does it take the pen away

    TTabletEvent leave;
    leave.kind = Kind::LeaveProximity;
    tablet.HandleMessage(leave);
    EXPECT_FALSE(tablet.inProximity);
    // The slightest pressure brings the pen near again without an enter event.
    tablet.HandleMessage(Report(Pointer::Pen, 0.01, 0, 0));
    EXPECT_TRUE(tablet.inProximity);
}

TEST(CTablet, PositionsAreSignedScreenPixels)
{
    StylusTablet tablet;
    tablet.Open(0);
    TTabletEvent e = Report(Pointer::Pen, 0.5, 0, 0);
    e.x = -1919.5; // a screen left of the primary one
    e.y = -20.25;
    tablet.HandleMessage(e);
    EXPECT_EQ(tablet.x, -1919.5);
    EXPECT_EQ(tablet.y, -20.25);
    e.x = std::numeric_limits<double>::quiet_NaN();
    tablet.HandleMessage(e);
    // The bad coordinate becomes 0; the earlier -1919.5 is not kept.
    EXPECT_EQ(tablet.x, 0.0);
}

} // namespace
} // namespace kiln
