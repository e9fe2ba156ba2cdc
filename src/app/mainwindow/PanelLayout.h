#pragma once
#include <QRect>
#include <vector>

namespace kiln {

// Where a panel's frame goes in the default layout: its own place when that
// lies on the screen clear of the frames placed before it; otherwise the
// clear place on the screen nearest to it, beside or below one of those
// frames or at the screen's edge (the next free column or row). A frame
// that finds no clear place keeps its own, moved onto the screen.
QRect FreeFrameNear(const QRect& wanted, const std::vector<QRect>& taken, const QRect& screen);

} // namespace kiln
