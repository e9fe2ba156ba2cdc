#pragma once
#include <array>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/TSnapMode.h"
#include "util/CVector2.h"
#include "util/NRECT.h"

namespace kiln {

// Which line of a 3D object's guide a stroke follows; -1 unset. found is 0
// once a vanishing point or direction was chosen.
struct TGuide3DChoice {
    int32_t found = -1;
    int32_t layer = -1;
    int32_t object = -1;
    int32_t line = -1;
    int32_t vanishing = -1;
    int32_t direction = -1;

    void Unset() { *this = TGuide3DChoice {}; }
};

// What the stroke guides read of a 3D object: its box and its guide lines
// (vanishing points in document coordinates, directions in radians).
struct TGuide3DObject {
    int32_t layer = 0;
    int32_t object = 0;
    NRECT box;
    std::vector<CVector2<double>> vanishingPoints;
    std::vector<double> directions;
};

// The snap settings of a document that move brush samples onto a guide
// (snapMode, a TSnapMode). across, axis and the 3D choice are set by the
// direction choice of each guided stroke; radius and pressNearCurve by each
// press.
struct TStrokeGuide {
    uint8_t snapMode = kSnapNone;
    int32_t centerX = 10;
    int32_t centerY = 10;
    int32_t radius = 0;
    double parallelAngle = std::numbers::pi / 4.0;
    int32_t across = 0; // 1: strokes run at right angles to parallelAngle
    int32_t axis = 0; // 0 horizontal, 1 vertical
    // The drawn curve in window-space points (the unrotated view image in
    // the classic display, the window in the direct display).
    std::vector<CVector2<double>> curvePoints;
    bool pressNearCurve = false;
    uint32_t curveEditTime = 0;
    TGuide3DChoice choice3D;
    // The chosen line of the 3D choice, copied out of its object so that
    // guiding a stroke never writes into the document.
    CVector2<double> vanishingPoint;
    double direction = 0.0;

    // Guide editing: set while the user defines a guide by clicking (the
    // radial guide's four points, the curve ruler's points); it also keeps
    // the straight-line band away.
    bool editing = false;
    // Set after a ruler edit: Ctrl does not pick the ruler's points.
    bool pickLock = false;
    // The curve ruler's points in document coordinates, and their copy
    // when a rotate drag began.
    std::vector<CVector2<double>> rulerPoints;
    std::vector<CVector2<double>> rulerBackup;
    // The radial guide's points, their count and completion.
    std::array<CVector2<double>, 4> radialPoints {};
    int32_t radialCount = 0;
    bool radialComplete = false;
    // The curve ruler's floating panel in window pixels: the whole panel,
    // then its close, flip-vertical, flip-horizontal and rotate buttons.
    NRECT panel;
    std::array<NRECT, 4> panelButtons {};
    // Drags the press started on the ruler.
    bool panelDrag = false;
    bool pointDrag = false;
    int32_t pointDragIndex = -1;
    bool rotateDrag = false;
    bool ellipseDrag = false;
    // The pointer's document position as the move handler last saw it.
    CVector2<double> pointerDoc;
    // The base point of program brushes; -1 unset.
    double baseX = -1.0;
    double baseY = -1.0;

    // Mirrors the ruler's points about their middle (at least two points).
    void FlipRulerVertical();
    void FlipRulerHorizontal();

    // Guides that wait for the stroke's direction before they apply.
    bool NeedsDirection() const { return snapMode >= kSnapParallel && snapMode <= kSnap3D; }
};

} // namespace kiln
