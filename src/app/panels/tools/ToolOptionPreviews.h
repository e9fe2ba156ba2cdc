#pragma once
#include <cstdint>

namespace kiln {

class CImage1;
class CImage8;
class CImage32;
class CMangaLayer;

// The stamp previews of the tool options, drawn over the checkerboard the
// picture already holds.

// The pattern stamp: the pattern tiled from the picture's top-left at 1:1.
// Exactly one pattern is given, the one of the pattern's depth: an 8-bit
// value v paints the grey 255 - v, a set bit black and a clear one white.
void PaintPatternPreview(
    CImage32& picture, const CImage32* pattern32, const CImage8* pattern8, const CImage1* pattern1);

// The clone stamp: the layer's pixels round page point (x, y), that point
// in the picture's middle. Off the layer a 32-bit layer shows white; the
// other depths paint the layer's colour by their values and leave the rest.
// A vector layer draws nothing. Only a window of the picture's size is
// copied, whatever the layer's size.
void PaintClonePreview(CImage32& picture, const CMangaLayer& layer, int32_t x, int32_t y);

} // namespace kiln
