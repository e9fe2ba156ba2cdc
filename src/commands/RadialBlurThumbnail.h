#pragma once
#include <cstdint>

#include "image/CImage32.h"
#include "image/CImage8.h"
#include "util/IPOINT.h"

namespace kiln {

class CMangaEngine;
class CMangaLayer;

// The radial-blur dialog's picture: the whole active layer fitted into the
// 150 x 150 box, blurred at the box's scale about the centre, with the
// centre's marker, and the mapping of presses on it back to layer pixels.
class CRadialBlurThumbnail {
public:
    // The default centre, in layer pixels: the canvas's centre, or that of
    // the selected pixels' bounds when the selection holds a tile.
    static IPOINT DefaultCentre(const CMangaEngine& document);

    // Fits the layer into the box keeping its aspect (at least one pixel
    // each way, so the scale never reaches 0) and renders it.
    void Prepare(const CMangaLayer& layer);

    // The checkerboard, the blurred thumbnail (32 and 8 bits only) and the
    // marker at the centre; no frame.
    void Draw(CImage32& box, const CMangaLayer& layer, double strength, IPOINT centre) const;

    // The layer pixel under box point (x, y).
    IPOINT CentreAt(int32_t x, int32_t y) const;

    IPOINT Offset() const { return m_offset; }
    double Scale() const { return m_scale; }

private:
    CImage32 m_image32;
    CImage8 m_image8;
    IPOINT m_offset;
    double m_scale = 1.0;
};

} // namespace kiln
