#pragma once
#include "geometry/PointList.h"

namespace kiln {

class CImage32;
class CMangaVector;
struct TVectorRenderParam;

// Maps document points into target pixels in place:
// x := (x + dragX) * scaleX + offsetX, and the same for y.
void MapPointsToView(
    PointList& points, double offsetX, double offsetY, double dragX, double dragY, double scaleX, double scaleY);

// The object's geometry in target pixels for one render: viewOutline for
// shapes, polylines and pen strokes, viewFrameRing for frames (contour 0
// the inner edge of the line, 1 the frame's polygon). With
// param.sceneFlag set it also rebuilds outlineCache, the outline in
// document pixels plus the drag offset. Only the target's size is read.
// Always true.
bool BuildOutline(CMangaVector& object, const CImage32& target, const TVectorRenderParam& param);

} // namespace kiln
