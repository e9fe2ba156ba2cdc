#pragma once
#include <cstdint>

#include "util/IPOINT.h"

namespace kiln {

class CMangaEngine;

// The layer point a panned filter preview opens on, in layer pixels: the
// centre of the selected pixels' bounds when the active selection holds a
// tile, else the centre of the active layer's first stored tile; (0, 0)
// without an active layer.
IPOINT PaintBoxFocus(const CMangaEngine& document);

// The pan (where the layer's origin lies in a w x h box) that puts the
// point at the box's middle.
IPOINT PanToCentre(int32_t w, int32_t h, IPOINT point);

} // namespace kiln
