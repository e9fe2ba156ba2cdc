#pragma once
#include "geometry/PointList.h"

namespace kiln {

class CImage32;
class CMangaVector;
struct TPolyFillOption;
struct TVectorRenderParam;

// Four points whose sides run along the axes: equal y on two opposite
// sides, equal x on the other two.
bool IsAxisRect(const PointList& points);

// A panel frame from its ring (BuildOutline): the current-frame highlight
// when param asks for it, then the line. Rectangular frames are always
// hard-edged.
void DrawFrame(CMangaVector& object, CImage32& target, const TVectorRenderParam& param, TPolyFillOption option);

} // namespace kiln
