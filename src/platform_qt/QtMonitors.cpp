/*
 * Turns Qt's screen rectangles into edge coordinates, right and bottom exclusive: x 1920 with
 * width 1280 gives right 3200, where QRect::right() would give 3199.
 */
#include "platform_qt/QtMonitors.h"

#include <QGuiApplication>
#include <QScreen>

namespace kiln {

std::vector<TMonitorRect> QtMonitors::Monitors()
{
    std::vector<TMonitorRect> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect r = screen->geometry();
        monitors.push_back({ r.x(), r.y(), r.x() + r.width(), r.y() + r.height() });
    }
    return monitors;
}

TMonitorRect QtMonitors::AvailableArea()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen the caller gets a default rectangle.
    if (!screen)
        return {};
    const QRect r = screen->availableGeometry();
    return { r.x(), r.y(), r.x() + r.width(), r.y() + r.height() };
}

} // namespace kiln
