#pragma once
#include <cstdint>

#include "util/NRECT.h"

namespace kiln {

class CMangaBrush;
class CBrushInfo;
struct TBrushDrawOption;

// The settled values of one sample of the stroke walk, shared by the
// renderer's walk (CMangaBrush_Stroke.cpp), its dab tables
// (CMangaBrush_StrokeDabs.cpp) and its composition (CMangaBrush_StrokeCompose.cpp).
struct TStrokeSample {
    double x = 0.0;
    double y = 0.0;
    double r = 0.0; // dab radius, soft dabs already enlarged
    double rFull = 0.0; // radius at full pressure
    double d = 0.0; // distance from the last dab in radii
    int32_t supersample = 5;
    uint8_t alpha = 255;
    uint8_t antiAlias = 1;
    uint8_t stipple = 0;
    bool restart = false;
    double inner = 1.0; // edge pen: inner disc radius ratio
    double mix = 0.0; // watercolour
    double replenish = 0.0;
    int32_t particles = 6; // round pen
};

// Spacing threshold in radii of a kind at a depth; negative when that depth
// has no dab for the kind.
double DabThreshold(uint8_t kind, int32_t depth);

// Draws the sample's dab by the table of the brush's depth when the
// threshold allows it; true when it drew. For the round kind `advanceR`
// becomes the smallest particle radius of a drawn dab.
bool DrawTableDab(
    CMangaBrush& brush, CBrushInfo& info, const TBrushDrawOption& option, const TStrokeSample& s, double& advanceR);

// The dot pen's line between stroke points (x0, y0) and (x1, y1).
void DrawDotSegment(CMangaBrush& brush, const CBrushInfo& info, const TBrushDrawOption& option, double x0, double y0,
    double x1, double y1, bool force);

// Rebuilds `area` of the layer from the base and the stroke's masks. With
// `workOnly`, the airbrush and the watercolour rebuild only the parts of
// the area's rows that the brush's workDiscs reach: the only colour work
// pixels changed since the last compose, every other pixel of the layer
// already holding what a rebuild would give.
void ComposeStroke(CMangaBrush& brush, const CBrushInfo& info, const TBrushDrawOption& option, const NRECT& area,
    bool workOnly = false);

// The foreground's bit on 1-bit layers and ink on 8-bit layers.
uint8_t ForegroundBit(uint32_t colour);

} // namespace kiln

namespace kiln {

class CBrushStroke;

// One sample of a program brush: the script's `main` at the stroke's curve
// position for t, or a red cross while no script is loaded. Adds what it
// drew to `scriptArea`; true when the sample counts as drawn.
bool DrawScriptSample(CMangaBrush& brush, const CBrushStroke& stroke, const CBrushInfo& info,
    const TBrushDrawOption& option, const TStrokeSample& s, double t, double rZero, NRECT& scriptArea);

} // namespace kiln
