#pragma once

namespace kiln {

// Floating-point bounding box grown point by point. Empty (width or height
// below 0, or NaN) until the first point; a single point is a non-empty box
// of size 0.
struct DRECT {
    double x = 0.0;
    double y = 0.0;
    double width = -1.0;
    double height = -1.0;

    DRECT() = default;

    void Reset()
    {
        x = y = 0.0;
        width = height = -1.0;
    }
    // The negated test also catches NaN sizes.
    bool IsEmpty() const { return !(width >= 0.0) || !(height >= 0.0); }
    void AddPoint(double px, double py);
};

} // namespace kiln
