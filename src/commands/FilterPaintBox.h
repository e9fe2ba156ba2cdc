#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "util/IPOINT.h"

namespace kiln {

class CImage32;
class CMangaEngine;
class CMangaLayer;

// The pieces the filter dialogs' small previews share. Each preview is a
// 150 x 150 picture: a checkerboard of white and 0xFFE8E8E8 squares of 4
// pixels, the layer's pixels composited over it in the normal blend (8-bit
// and 1-bit pixels as coverage of black), and for some a frame.
constexpr int32_t kPaintBoxSide = 150;

void FillPaintBoxChecker(CImage32& box);

// The tiled image composited onto the box with its origin at (x, y).
void CompositeOnPaintBox(CImage32& box, const CImageTile32& pixels, int32_t x, int32_t y);
void CompositeOnPaintBox(CImage32& box, const CImageTile8& pixels, int32_t x, int32_t y);
void CompositeOnPaintBox(CImage32& box, const CImageTile1& pixels, int32_t x, int32_t y);

// The layer point a panned preview opens on, in layer pixels: the centre of
// the selected pixels' bounds when the active selection holds a tile, else
// the centre of the active layer's first stored tile; (0, 0) without an
// active layer.
IPOINT PaintBoxFocus(const CMangaEngine& document);

// The pan (where the layer's origin lies in the box) that puts the point
// at the box's middle.
IPOINT PanToCentre(const CImage32& box, IPOINT point);

} // namespace kiln
