#include "app/mainwindow/PanelLayout.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>

namespace kiln {

namespace {

bool IsClear(const QRect& frame, const std::vector<QRect>& taken, const QRect& screen)
{
    return screen.contains(frame)
        && std::none_of(taken.begin(), taken.end(), [&frame](const QRect& t) { return t.intersects(frame); });
}

// Nearer first; of two as near, the one that stays in the wanted column,
// then the higher, then the one further right (panels stack from the
// right).
auto Distance(const QRect& frame, const QRect& wanted)
{
    const int dx = std::abs(frame.x() - wanted.x()), dy = std::abs(frame.y() - wanted.y());
    return std::make_tuple(dx + dy, dx, frame.y(), -frame.x());
}

} // namespace

QRect FreeFrameNear(const QRect& wanted, const std::vector<QRect>& taken, const QRect& screen)
{
    if (IsClear(wanted, taken, screen))
        return wanted;
    const int w = wanted.width(), h = wanted.height();
    std::vector<int> xs = { wanted.x(), screen.left(), screen.left() + screen.width() - w };
    std::vector<int> ys = { wanted.y(), screen.top(), screen.top() + screen.height() - h };
    for (const QRect& t : taken) {
        xs.push_back(t.left() - w);
        xs.push_back(t.left() + t.width());
        ys.push_back(t.top() - h);
        ys.push_back(t.top() + t.height());
    }
    std::optional<QRect> best;
    for (const int x : xs)
        for (const int y : ys) {
            const QRect frame(x, y, w, h);
            if (IsClear(frame, taken, screen) && (!best || Distance(frame, wanted) < Distance(*best, wanted)))
                best = frame;
        }
    if (best)
        return *best;
    // No room anywhere: on the screen at least, its title bar within reach.
    QRect onScreen = wanted;
    onScreen.moveLeft(
        std::clamp(wanted.x(), screen.left(), std::max(screen.left(), screen.left() + screen.width() - w)));
    onScreen.moveTop(std::clamp(wanted.y(), screen.top(), std::max(screen.top(), screen.top() + screen.height() - h)));
    return onScreen;
}

} // namespace kiln
