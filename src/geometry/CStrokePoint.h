#pragma once

namespace kiln {

// One point of a brush stroke kept as a vector object: canvas position and
// the pen pressure there (1.0 full pressure).
struct CStrokePoint {
    double x = 0.0;
    double y = 0.0;
    double pressure = 1.0;
};

} // namespace kiln
