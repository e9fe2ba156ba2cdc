#pragma once

namespace kiln {

// A dragged box in document pixels: x, y, w, h either way round, and the
// shape's own size sw x sh as the view shows it (turned with the view).
struct TShapeBox {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double sw = 0;
    double sh = 0;
};

} // namespace kiln
