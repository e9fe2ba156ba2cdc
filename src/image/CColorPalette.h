#pragma once
#include <cstdint>

#include "image/CImage32.h"
#include "util/NRECT.h"

namespace kiln {

// The hue, saturation and value picker that several windows embed: a
// vertical hue strip and a square running from grey to the full hue
// across and from light to black downwards. It draws nothing to a window:
// the owner passes window coordinates in, blits hueDisplay and
// squareDisplay out and reads the two drag flags. The owner may replace
// hueStrip and marker after Create; every colour the picker gives comes
// from the hue strip, so a replaced strip changes them all.
//
// Two slots of picked positions exist; every owner works with slot 0.
class CColorPalette {
public:
    CColorPalette() = default;

    // Sizes the images (size x size square, stripWidth x size strip, 8 x 8
    // marker), computes the strip and the default marker and resets. A
    // side below 1 counts as 1.
    void Create(int32_t size, int32_t stripWidth, const NRECT& squareRect, const NRECT& hueRect);
    // Slot 0 at the black corner (bottom left), slot 1 at the white one,
    // both on hue row 0.
    void Reset();
    // A press starts a drag in the area under it (the square's reaching two
    // pixels past its edges, short of the strip); a drag then follows the
    // pointer anywhere, its position held to the areas' edges.
    void MouseDown(int32_t px, int32_t py);
    void MouseMove(int32_t px, int32_t py);
    void MouseUp();
    // The square's colour at the picked position, always opaque.
    uint32_t GetColor() const;
    // Moves the slot to the position whose colour lies nearest, searching
    // the squares of five hue rows around the colour's hue.
    void SetColor(uint32_t colour);
    // Renders the square again when asked or while the hue is dragged, then
    // redraws both display images with their position marks.
    void Update(bool render);
    // The square of one hue, at the image's size.
    static void RenderSquare(uint32_t hue, CImage32& image);

    int32_t size = 128;
    int32_t stripWidth = 16;
    int32_t slot = 0;
    CImage32 marker;
    CImage32 hueStrip;
    CImage32 hueDisplay;
    CImage32 square;
    CImage32 squareDisplay;
    NRECT hueRect;
    NRECT squareRect;
    int32_t hueRow[2] {};
    int32_t x[2] {};
    int32_t y[2] {};
    bool squareDrag = false;
    bool hueDrag = false;
};

} // namespace kiln
