/*
 * Diverts chosen key and wheel events of one control to its owner. Hook stores both widgets and
 * the flags and installs the filter; eventFilter consults them until Unhook clears them.
 */
#include "view/qt/CHookMessage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace kiln {

CHookMessage::~CHookMessage()
{
    Unhook();
}

void CHookMessage::Hook(QWidget* owner, QWidget* control, int flags)
{
    // Unhooking first takes the filter off the earlier control, even when the new widgets are
    // null.
    Unhook();
    if (!owner || !control)
        return;
    m_owner = owner;
    m_control = control;
    m_flags = flags;
    control->installEventFilter(this);
}

void CHookMessage::Unhook()
{
    if (m_control)
        m_control->removeEventFilter(this);
    m_control = nullptr;
    m_owner = nullptr;
    m_flags = 0;
}

bool CHookMessage::eventFilter(QObject* watched, QEvent* event)
{
    // A destroyed owner reads as null through its QPointer, and the control then keeps its events.
    if (watched != m_control || !m_owner)
        return false;
    int kind = 0;
    switch (event->type()) {
    case QEvent::Wheel:
        kind = kWheel;
        break;
    case QEvent::KeyPress:
        kind = kKeyDown;
        break;
    case QEvent::KeyRelease:
        kind = kKeyUp;
        break;
    default:
        return false;
    }
    if (!(m_flags & kind))
        return false;
    // The owner sees the event as its own; the control never does.
    QCoreApplication::sendEvent(m_owner, event);
    return true;
}

} // namespace kiln
