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

void QtMonitors::AvailableSize(int32_t& width, int32_t& height)
{
    width = height = 0;
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        width = screen->availableSize().width();
        height = screen->availableSize().height();
    }
}

} // namespace kiln
