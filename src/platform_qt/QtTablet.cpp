/*
 * Turns Qt's tablet events into TTabletEvent reports and passes them on. The event filter tries to
 * convert what it sees; while the tablet is open, a converted report goes to route, or to
 * HandleMessage when no route is set. Everything else takes QObject's default path and reaches its
 * receiver.
 */
#include "platform_qt/QtTablet.h"

#include <QInputDevice>
#include <QPointingDevice>
#include <QTabletEvent>

namespace kiln {

namespace {

TTabletEvent::Pointer PointerOf(QPointingDevice::PointerType type)
{
    switch (type) {
    case QPointingDevice::PointerType::Pen:
        return TTabletEvent::Pointer::Pen;
    case QPointingDevice::PointerType::Eraser:
        return TTabletEvent::Pointer::Eraser;
    case QPointingDevice::PointerType::Cursor:
        return TTabletEvent::Pointer::Cursor;
    default:
        return TTabletEvent::Pointer::Unknown;
    }
}

} // namespace

bool QtTablet::ToTabletEvent(const QEvent& event, TTabletEvent& out)
{
    using Kind = TTabletEvent::Kind;
    switch (event.type()) {
    case QEvent::TabletMove:
        out.kind = Kind::Move;
        break;
    case QEvent::TabletPress:
        out.kind = Kind::Press;
        break;
    case QEvent::TabletRelease:
        out.kind = Kind::Release;
        break;
    case QEvent::TabletEnterProximity:
        out.kind = Kind::EnterProximity;
        break;
    case QEvent::TabletLeaveProximity:
        out.kind = Kind::LeaveProximity;
        break;
    default:
        return false;
    }
    // The cast holds because the switch lets only the five tablet types through, which Qt carries
    // as QTabletEvent. Any other event has returned by now with out untouched.
    const auto& tablet = static_cast<const QTabletEvent&>(event);
    out.pointer = PointerOf(tablet.pointerType());
    const QPointF global = tablet.globalPosition();
    out.x = global.x();
    out.y = global.y();
    out.pressure = tablet.pressure();
    out.xTilt = tablet.xTilt();
    out.yTilt = tablet.yTilt();
    out.rotation = tablet.rotation();
    return true;
}

bool QtTablet::StylusListed() const
{
    // One pen, airbrush or puck is enough; other device types, such as mice, do not count.
    for (const QInputDevice* device : QInputDevice::devices()) {
        switch (device->type()) {
        case QInputDevice::DeviceType::Stylus:
        case QInputDevice::DeviceType::Airbrush:
        case QInputDevice::DeviceType::Puck:
            return true;
        default:
            break;
        }
    }
    return false;
}

bool QtTablet::eventFilter(QObject* watched, QEvent* event)
{
    TTabletEvent report;
    if (!open || !ToTabletEvent(*event, report))
        return QObject::eventFilter(watched, event);
    if (route)
        route(report);
    else
        HandleMessage(report);
    // Returning true ends delivery here, so the watched object never gets the tablet event itself.
    event->accept();
    return true;
}

} // namespace kiln
