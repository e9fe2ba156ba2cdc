#pragma once
#include <cstdint>

namespace kiln {

// The dot brush's record of which twentieths of the current pixel column
// (and row) a thin line has passed through, so that a pixel is plotted only
// once the line has touched enough of it. The line walker clears xHits
// whenever the rounded x leaves `column`, marks the twentieth of each point,
// and plots when CoveredX holds (or at the first point) unless the pixel
// equals (lastX, lastY); steep lines use the y fields alike.
struct TSubpixelHits {
    static constexpr int32_t kParts = 20;
    // A field that holds no pixel yet.
    static constexpr int32_t kNone = -99999;

    uint8_t xHits[kParts] = {};
    uint8_t yHits[kParts] = {};
    int32_t column = kNone;
    int32_t row = kNone;
    // Touched twentieths that make a pixel count as covered.
    int32_t threshold = 1;
    int32_t lastX = kNone;
    int32_t lastY = kNone;

    // Everything reset, threshold 1.
    void Init();
    // Positions forgotten and both arrays cleared; the threshold stays.
    void Reset();
    void ClearX();
    void ClearY();
    // Marks the twentieth of v - floor(v) that a coordinate falls in.
    void MarkX(double x);
    void MarkY(double y);
    bool CoveredX() const;
    bool CoveredY() const;

    // 0..19 for any input: rounding can make v - floor(v) reach 1.0, and a
    // non-finite coordinate has no fraction at all (it takes 0).
    static int32_t PartOf(double v);
};

} // namespace kiln
