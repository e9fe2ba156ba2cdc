#pragma once
#include <cstdint>

namespace kiln {

// One input sample of a brush stroke: canvas position, pen state as fractions
// of the tablet's ranges, and the millisecond clock when it was taken. A plain
// record; callers start every sample from TStrokePoint::Clear.
struct TStrokePoint {
    double x = 0.0;
    double y = 0.0;
    double pressure = 0.0; // 0..1; 1 without tablet pressure
    double azimuth = 0.0; // 0..1
    double altitude = 0.0; // -1..1; -1 marks the right mouse button (erase)
    double twist = 0.0; // 0..1
    uint32_t time = 0;

    // All fields zero.
    static void Clear(TStrokePoint& p) { p = TStrokePoint(); }
    // Pen fields into their ranges; a value that is not a number becomes the
    // lower end, so later conversions to dab sizes and levels stay defined.
    // Position and time are untouched.
    static void Clamp(TStrokePoint& p);
};

} // namespace kiln
