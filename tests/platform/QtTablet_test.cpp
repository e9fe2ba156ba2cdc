/*
 * Checks QtTablet as an event filter on the application: it turns a QTabletEvent into a
 * TTabletEvent, then updates its own pen state or, when a route is set, hands the report to that
 * instead. Events it takes are accepted and do not reach the widget; without a stylus they pass
 * through. TabletTarget counts what gets through, and each test opens the tablet before it
 * installs the filter.
 */
#include "platform_qt/QtTablet.h"

#include "support/QtTestSuite.h"

#include <QPointingDevice>
#include <QTabletEvent>
#include <QWidget>

#include <vector>

namespace kiln {
namespace {

// Makes Open succeed offscreen, where no stylus is listed.
class FakeStylusTablet : public QtTablet {
protected:
    bool StylusListed() const override { return true; }
};

// Counts the tablet events that reach it.
class TabletTarget : public QWidget {
public:
    int seen = 0;

protected:
    void tabletEvent(QTabletEvent* event) override
    {
        ++seen;
        // The widget refuses the event, so an accepted one was accepted by the filter.
        event->ignore();
    }
};

class QtTabletTest : public test::QtTestSuite {
protected:
    // The local position is fixed at (1, 1), so the coordinates the tests expect can only come
    // from the global one.
    static QTabletEvent Make(QEvent::Type type, const QPointingDevice& device, QPointF global, qreal pressure,
        float xTilt = 0, float yTilt = 0, qreal rotation = 0)
    {
        // The first button value is the one that changed, so a move has none; the second is what
        // is held afterwards, so a release has none.
        return QTabletEvent(type, &device, QPointF(1, 1), global, pressure, xTilt, yTilt, 0, rotation, 0,
            Qt::NoModifier, type == QEvent::TabletMove ? Qt::NoButton : Qt::LeftButton,
            type == QEvent::TabletRelease ? Qt::NoButton : Qt::LeftButton);
    }

    // An event keeps a pointer to its device, so the devices are members that outlive the events
    // of a test.
    const QPointingDevice pen { QStringLiteral("test pen"), 7001, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Pen, QInputDevice::Capability::Pressure, 1, 2 };
    const QPointingDevice eraser { QStringLiteral("test eraser"), 7002, QInputDevice::DeviceType::Stylus,
        QPointingDevice::PointerType::Eraser, QInputDevice::Capability::Pressure, 1, 2 };
};

TEST_F(QtTabletTest, NoStylusListedOffscreen)
{
    QtTablet tablet;
    EXPECT_FALSE(tablet.Open(0));
    // A filter on the application sees an event before the widget it is sent to.
    qApp->installEventFilter(&tablet);
    TabletTarget target;
    QTabletEvent press = Make(QEvent::TabletPress, pen, QPointF(10, 10), 0.5);
    QApplication::sendEvent(&target, &press);
    EXPECT_EQ(target.seen, 1); // passed on: Qt makes mouse events of it
    EXPECT_EQ(tablet.pressure, 0.0);
    qApp->removeEventFilter(&tablet);
}

TEST_F(QtTabletTest, ReportsAreTakenInAndAccepted)
{
    FakeStylusTablet tablet;
    ASSERT_TRUE(tablet.Open(1));
    qApp->installEventFilter(&tablet);
    TabletTarget target;

    QTabletEvent enter(QEvent::TabletEnterProximity, &eraser, QPointF(), QPointF(), 0, 0, 0, 0, 0, 0, Qt::NoModifier,
        Qt::NoButton, Qt::NoButton);
    // Proximity events go to the application object, not to a widget.
    QApplication::sendEvent(qApp, &enter);
    EXPECT_TRUE(tablet.inProximity);

    // Pressure 0 leaves proximity as the enter event set it, while the position and the pen end
    // are still updated.
    QTabletEvent hover = Make(QEvent::TabletMove, eraser, QPointF(-300.5, 40), 0.0);
    QApplication::sendEvent(&target, &hover);
    EXPECT_TRUE(tablet.inProximity);
    EXPECT_EQ(tablet.altitude, -1.0); // eraser end, upright
    EXPECT_EQ(tablet.x, -300.5);

    // The pen end takes over without a new enter event. A tilt of 45 to the right gives azimuth
    // 0.25 and altitude 0.5, and a rotation of 90 gives twist 90 / 360 = 0.25.
    QTabletEvent press = Make(QEvent::TabletPress, pen, QPointF(20, 30), 0.75, 45, 0, 90);
    QApplication::sendEvent(&target, &press);
    EXPECT_TRUE(press.isAccepted());
    EXPECT_EQ(target.seen, 0);
    EXPECT_DOUBLE_EQ(tablet.pressure, 0.75);
    // Qt carries the tilts as float here, hence a wider tolerance than for plain reports.
    EXPECT_NEAR(tablet.azimuth, 0.25, 1e-6);
    EXPECT_NEAR(tablet.altitude, 0.5, 1e-6);
    EXPECT_NEAR(tablet.twist, 0.25, 1e-6);
    EXPECT_EQ(tablet.x, 20.0);
    EXPECT_EQ(tablet.y, 30.0);

    QTabletEvent leave(QEvent::TabletLeaveProximity, &pen, QPointF(), QPointF(), 0, 0, 0, 0, 0, 0, Qt::NoModifier,
        Qt::NoButton, Qt::NoButton);
    QApplication::sendEvent(qApp, &leave);
    EXPECT_FALSE(tablet.inProximity);
    qApp->removeEventFilter(&tablet);
}

TEST_F(QtTabletTest, ARouteReceivesTheReportsInstead)
{
    FakeStylusTablet tablet;
    tablet.Open(0);
    std::vector<TTabletEvent> routed;
    tablet.route = [&](const TTabletEvent& e) { routed.push_back(e); };
    qApp->installEventFilter(&tablet);
    TabletTarget target;
    QTabletEvent release = Make(QEvent::TabletRelease, eraser, QPointF(5, 6), 0.0, -10, 20, -45);
    QApplication::sendEvent(&target, &release);
    qApp->removeEventFilter(&tablet);

    // Stops the test before routed[0] is read from an empty list.
    ASSERT_EQ(routed.size(), 1u);
    EXPECT_EQ(routed[0].kind, TTabletEvent::Kind::Release);
    EXPECT_EQ(routed[0].pointer, TTabletEvent::Pointer::Eraser);
    EXPECT_EQ(routed[0].x, 5.0);
    EXPECT_FLOAT_EQ(static_cast<float>(routed[0].xTilt), -10.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(routed[0].yTilt), 20.0f);
    EXPECT_EQ(routed[0].rotation, -45.0);
    EXPECT_EQ(target.seen, 0);
    EXPECT_EQ(tablet.x, 0.0); // the route's receiver updates the pen state
}

} // namespace
} // namespace kiln
