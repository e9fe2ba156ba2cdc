#pragma once
#include <array>
#include <cstdint>

#include "engine/TSnapMode.h"
#include "geometry/PointList.h"
#include "image/CImage32.h"
#include "util/CVector2.h"
#include "util/NRECT.h"

namespace kiln {

// The snapping state of a document window: the mode that bends strokes
// onto guides and the guides' geometry, as the snapping commands and the
// input handler edit it. The view reads it to draw the guides and writes
// back what it derives while drawing (the radial centre found from two
// construction lines, the flattened curve and the curve ruler's button
// rectangles in window pixels).
class CMangaAlign {
public:
    static constexpr int32_t kIconSide = 20;

    CMangaAlign();

    // A TSnapMode.
    uint8_t GetSnapMode() const { return snapMode; }

    uint8_t guide = 0;
    uint8_t snapMode = kSnapNone;
    // Centre of the radial and circle guides.
    int32_t centerX = 10;
    int32_t centerY = 10;
    // 1 while the radial centre is built from two lines: points 0-1 and 2-3.
    int32_t constructMode = 0;
    std::array<CVector2<double>, 4> constructPoints {};
    int32_t constructCount = 0;
    double parallelAngle;
    int32_t parallelMarkX = 0;
    int32_t parallelMarkY = 0;
    // The pointer while a guide is edited.
    CVector2<double> cursorPoint;
    // Point 0 is the snap-centre mark.
    std::array<CVector2<double>, 4> markPoints;
    bool editing = false;
    PointList curvePoints;
    PointList basePoints;
    // The curve ruler as last drawn, in window pixels.
    PointList drawnCurve;
    NRECT stripRect;
    std::array<NRECT, 4> iconRects;
    std::array<CImage32, 4> icons;
    bool rotateDrag = false;
    bool curveDrag = false;
    bool fixedCenter = false;
    CVector2<double> fixedRotationCenter;
};

} // namespace kiln
