#pragma once
#include <cstdint>

#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTileFwd.h"
#include "util/IPOINT.h"

namespace kiln {

class CMangaEngine;
class CMangaLayer;

// The radial-blur dialog's picture: the whole active layer fitted into the
// 150 x 150 box, blurred at the box's scale about the centre, and the
// mapping of presses on it back to layer pixels.
class CRadialBlurThumbnail {
public:
    static constexpr int32_t kBox = 150;

    // The default centre, in layer pixels: the canvas's centre, or that of
    // the selected pixels' bounds when the selection holds a tile.
    static IPOINT DefaultCentre(const CMangaEngine& document);

    // Fits the layer into the box keeping its aspect (at least one pixel
    // each way, so the scale never reaches 0) and renders it.
    void Prepare(const CMangaLayer& layer);

    // The thumbnail radially blurred at the thumbnail's scale (strength x
    // scale about the centre scaled and truncated), into out; it goes into
    // the box at Offset().
    void Blurred(double strength, IPOINT centre, CImageTile32& out) const;
    void Blurred(double strength, IPOINT centre, CImageTile8& out) const;

    // Where the centre's marker goes in the box.
    IPOINT MarkerAt(IPOINT centre) const;
    // The marker: black, white and black discs of radius 8.5, 7 and 4.
    static void DrawMarker(CImage32& box, IPOINT at);

    // The layer pixel under box point (x, y).
    IPOINT CentreAt(int32_t x, int32_t y) const;

    IPOINT Offset() const { return m_offset; }
    double Scale() const { return m_scale; }

private:
    IPOINT Scaled(IPOINT centre) const;

    CImage32 m_image32;
    CImage8 m_image8;
    IPOINT m_offset;
    double m_scale = 1.0;
};

} // namespace kiln
