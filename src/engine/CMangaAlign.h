#pragma once
#include <array>
#include <cstdint>
#include <numbers>

#include "engine/TSnapMode.h"
#include "geometry/PointList.h"
#include "image/CImage32.h"
#include "util/CVector2.h"
#include "util/NRECT.h"

namespace kiln {

struct TMangaGrid;

// The guide that shapes and objects snap to.
enum TShapeGuide : int8_t {
    kGuideNone = 0,
    kGuideGrid = 1, // the grid of the engine settings, while it is shown
    kGuideRulerCm = 2, // 1 cm steps
    kGuideRulerMm = 3, // 1 mm steps
};

// One item of the document window's snapping pop-up menu.
struct TAlignMenuItem {
    const char* name;
    int8_t value;
    const char* caption;
};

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

// The snapping state: the guide shapes snap to, the mode that bends brush
// strokes onto guides, and the guides' geometry. The main window owns the
// one record every document shares; the input handler edits it and the
// view draws it, writing back what it derives while drawing (the radial
// centre found from two construction lines, the flattened curve and the
// curve ruler's button rectangles in window pixels).
class CMangaAlign {
public:
    static constexpr int32_t kIconSide = 20;
    static const std::array<TAlignMenuItem, 4> kGuideMenu;
    static const std::array<TAlignMenuItem, 7> kSnapModeMenu;

    CMangaAlign();

    int8_t GetGuide() const { return guide; }
    int8_t SetGuide(int8_t value) { return guide = value; }
    // A TSnapMode.
    int8_t GetSnapMode() const { return snapMode; }
    int8_t SetSnapMode(int8_t value) { return snapMode = value; }

    // Forgets both marked points; done whenever a brush becomes current.
    void ResetMarks();
    // Mirror the guide points within their own extent and save a copy of
    // them; nothing with fewer than two points.
    void FlipGuideVertical();
    void FlipGuideHorizontal();
    // Starts defining a point-based guide (perspective, radial, circle or
    // curve ruler) anew, and the parallel guide with its direction point at
    // the view's centre.
    void RestartPointGuide();
    void RestartParallel(int32_t directionX, int32_t directionY);

    // Guides that wait for the stroke's direction before they apply.
    bool NeedsDirection() const { return snapMode >= kSnapParallel && snapMode <= kSnap3D; }

    // Maps (x, y) onto the shape guide of align at a document resolution of
    // dpi. Without a record or grid settings the outputs stay untouched.
    static void SnapPoint(
        const CMangaAlign* align, const TMangaGrid* grid, int32_t dpi, double x, double y, double& outX, double& outY);

    int8_t guide = kGuideNone;
    int8_t snapMode = kSnapNone;
    // Centre of the radial and circle guides.
    int32_t centerX = 10;
    int32_t centerY = 10;
    // The circle guide's radius, set by each press.
    int32_t radius = 10;
    // 1 while the radial centre is built from two lines: points 0-1 and 2-3.
    int32_t constructMode = 0;
    std::array<CVector2<double>, 4> constructPoints {};
    int32_t constructCount = 0;
    double parallelAngle = std::numbers::pi / 4;
    // The point that gives the parallel guide's direction.
    int32_t parallelMarkX = 0;
    int32_t parallelMarkY = 0;
    // The points of a point-based guide (the curve ruler), document pixels,
    // and their copy when a rotate drag began or they were mirrored.
    PointList curvePoints;
    PointList basePoints;
    // The curve ruler as last drawn, in window pixels.
    PointList drawnCurve;
    // The curve ruler's floating bar in window pixels: the whole bar, then
    // its close, flip-vertical, flip-horizontal and rotate buttons.
    NRECT stripRect;
    std::array<NRECT, 4> iconRects;
    std::array<CImage32, 4> icons;
    // Drags a press started on the curve ruler.
    bool rotateDrag = false;
    bool curveDrag = false;
    bool panelDrag = false;
    bool pointDrag = false;
    int32_t pointDragIndex = -1;
    bool ellipseDrag = false;
    // The pointer's document position as the handler last saw it.
    CVector2<double> cursorPoint;
    // Set after a ruler edit: Ctrl does not pick the ruler's points.
    bool pickLock = false;
    bool fixedLength = false;
    bool fixedCenter = false;
    CVector2<double> fixedRotationCenter;
    // Marked canvas points; -1 unset. Point 0 is the snap-centre mark.
    std::array<CVector2<double>, 2> markPoints;
    // Set while a guide is defined anew by clicking; the view highlights the
    // guide, the ruler's points are not picked and no straight-line band
    // shows.
    bool placing = false;

    // What each guided stroke and press decide: the parallel guide runs
    // across its angle (1) or along it, the horizontal-vertical guide on
    // axis 0 (horizontal) or 1, the chosen 3D line copied out of its
    // object so that guiding never writes into the document.
    int32_t across = 0;
    int32_t axis = 0;
    TGuide3DChoice choice3D;
    CVector2<double> vanishingPoint;
    double direction = 0.0;
    bool pressNearCurve = false;
    uint32_t curveEditTime = 0;
    // The base point of program brushes; -1 unset.
    double baseX = -1.0;
    double baseY = -1.0;
};

// v rounded to the nearest multiple of step at 1/1000 pixel, a half down,
// a negative v as the mirror of its positive; a step under 0.001 or a value
// beyond the counting range only rounds v to a whole pixel.
double RoundToMultiple(double v, double step);

} // namespace kiln
