#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"
#include "util/NRECT.h"

namespace kiln {

// The focus-line, burst-flash and speed-line generators: hundreds to tens of
// thousands of randomised tapered strokes into tiled images of 32, 8 or 1
// bits. A dialog fills a record, seeds the program's generator and calls an
// entry point twice with the same seed, for the preview (clipped to the
// visible part, at the display's scale) and for the result. Every stroke
// draws all its random numbers before its clip test, in a fixed order, so
// both runs draw the same strokes.
//
// Centre, area and clip are in document pixels; strokes are computed in the
// target's unscaled pixels (document pixels minus the mask offset), tested
// against the clip there and multiplied by the scale only for drawing.
// A record serves one run: the generator moves `clip` by the mask offset.
struct TLinePatternParam {
    // The null rectangle switches the clip test off.
    NRECT clip;
    // Each stroke as a one-pixel line from its base to its tip.
    bool thinLines = false;
    CImageTile32* target32 = nullptr;
    CImageTile8* target8 = nullptr;
    CImageTile1* target1 = nullptr;
    uint32_t color = 0;
    uint8_t value8 = 0;
    uint8_t value1 = 0;
    // When set, the area becomes the mask's used rectangle.
    const CImageTile8* mask = nullptr;
    // The target's origin in document pixels.
    int32_t maskOffsetX = 0;
    int32_t maskOffsetY = 0;
    ProgressCallback progress = nullptr;
    bool antiAlias = true;
    // Of the radius (focus), of the ring (burst) or of the diameter (flow).
    double length = 0.5;
    // Half-width of a stroke's base, document pixels.
    double width = 10.0;
    // The share of the circumference (or diameter) the stroke widths cover.
    double density = 0.5;
    double lengthJitter = 0.1;
    double spacingJitter = 0.2;
    // The half-width is multiplied by 1 .. 1 + 3 x widthJitter.
    double widthJitter = 0.0;
    // Waves around the circle; 0 switches them off.
    int32_t waveCount = 0;
    // Of the radius.
    double waveAmplitude = 0.1;
    // In turns of the circle.
    double wavePhase = 0.0;
};

struct TFocusLineParam : TLinePatternParam {
    // -1..1: > 0 flattens the ellipse, < 0 makes it tall.
    double aspect = 0.0;
};

struct TBurstLineParam : TLinePatternParam {
    bool taperOuter = true;
    bool taperInner = true;
    // Where a stroke tapered at both ends is widest, 0 (outer) .. 1 (inner).
    double kitePosition = 0.5;
    // Moves strokes inwards by up to this share of the ring.
    double positionJitter = 0.0;
};

struct TFlowLineParam : TLinePatternParam {
    // Pointed at the far end.
    bool taper = true;
    // Radians from +x towards +y (down the page).
    double direction = 0.0;
};

// Raises maximum to the distance between the two points.
void UpdateMaxDistance(double x0, double y0, double x1, double y1, double& maximum);

// Radial strokes from a circle (or ellipse) through the area's corners
// towards (centerX, centerY); area is replaced by the mask's used rectangle
// when the record has a mask. The 32/8/1 forms set the target and colour
// first; every target the record holds is drawn into, 32 then 8 then 1.
void DrawFocusLines(TFocusLineParam& param, NRECT* area, double scale, double centerX, double centerY);
void DrawFocusLines32(TFocusLineParam& param, CImageTile32* target, NRECT* area, double scale, double centerX,
    double centerY, uint32_t color);
void DrawFocusLines8(TFocusLineParam& param, CImageTile8* target, NRECT* area, double scale, double centerX,
    double centerY, uint8_t value);
void DrawFocusLines1(TFocusLineParam& param, CImageTile1* target, NRECT* area, double scale, double centerX,
    double centerY, uint8_t value);

// A ring of radial strokes on the ellipse inscribed in the area.
void DrawBurstLines(TBurstLineParam& param, NRECT* area, double scale, double centerX, double centerY);
void DrawBurstLines32(TBurstLineParam& param, CImageTile32* target, NRECT* area, double scale, double centerX,
    double centerY, uint32_t color);
void DrawBurstLines8(TBurstLineParam& param, CImageTile8* target, NRECT* area, double scale, double centerX,
    double centerY, uint8_t value);
void DrawBurstLines1(TBurstLineParam& param, CImageTile1* target, NRECT* area, double scale, double centerX,
    double centerY, uint8_t value);

// Parallel strokes across the area in the record's direction, all starting
// on one line behind the area's circumscribed circle.
void DrawFlowLines(TFlowLineParam& param, NRECT* area, double scale);
void DrawFlowLines32(TFlowLineParam& param, CImageTile32* target, NRECT* area, double scale, uint32_t color);
void DrawFlowLines8(TFlowLineParam& param, CImageTile8* target, NRECT* area, double scale, uint8_t value);
void DrawFlowLines1(TFlowLineParam& param, CImageTile1* target, NRECT* area, double scale, uint8_t value);

// The one-pixel lines of the thin-line mode, clipped to the target. The
// anti-aliased ones run the opacity from alpha1 to alpha2; the Int forms
// take whole-numbered ends and one opacity. False when the line misses.
bool DrawLineAA32(
    CImageTile32& target, double x1, double y1, uint8_t alpha1, double x2, double y2, uint8_t alpha2, uint32_t color);
bool DrawLineAA8(
    CImageTile8& target, double x1, double y1, uint8_t alpha1, double x2, double y2, uint8_t alpha2, uint8_t value);
bool DrawLineAA32Int(
    CImageTile32& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color, uint8_t alpha);
bool DrawLineAA8Int(CImageTile8& target, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t value, uint8_t alpha);
// Without anti-aliasing; the bit is set where alpha is at least 128.
bool DrawLine1(CImageTile1& target, double x1, double y1, double x2, double y2, uint8_t value, uint8_t alpha);

} // namespace kiln
