#pragma once
#include <cstdint>
#include <vector>

#include "engine/TAntsData.h"
#include "image/CImageTileFwd.h"

namespace kiln {

class CImage32;

// Where the ants drawer sets single pixels when it draws on a window.
class CAntsDC {
public:
    virtual ~CAntsDC() = default;
    // colour is 0xRRGGBB (any alpha byte is ignored).
    virtual void SetPixel(int32_t x, int32_t y, uint32_t colour) = 0;
};

// The outline of a selection mask as unit edges, with the view parameters
// the marching-ants drawer sets before each drawing. Only edges, maskWidth
// and maskHeight belong to the outline; the rest is the drawer's.
class CAnts {
public:
    std::vector<TAntsData> edges;
    // Window-space rectangle the drawer keeps to.
    int32_t clipX = 0;
    int32_t clipY = 0;
    int32_t clipWidth = 99999;
    int32_t clipHeight = 99999;
    // Size of the mask the edges were built from.
    int32_t maskWidth = 0;
    int32_t maskHeight = 0;
    // Window offset added to every drawn edge.
    int32_t originX = 0;
    int32_t originY = 0;
    double angle = 0.0;
    double scale = 1.0;
    bool mirrored = false;

    // The marching ants: every edge drawn at scale, turned by angle (and
    // mirrored), placed so document (0, 0) lands at (x, y) plus the origin,
    // in a pattern of four pixels of colour1 and four of colour2 that the
    // low three bits of phase shift. Edges starting outside the clip
    // rectangle are skipped; edges on the mask's right or bottom border are
    // drawn one pixel inside. Only the ants' pixels are written.
    void DrawToDC(CAntsDC& dc, uint8_t phase, uint32_t colour1, uint32_t colour2, int32_t x, int32_t y);
    void DrawToImage(CImage32& image, uint8_t phase, uint32_t colour1, uint32_t colour2, int32_t x, int32_t y);

private:
    template <class Put>
    void DrawEdges(uint8_t phase, uint32_t colour1, uint32_t colour2, int32_t x, int32_t y, Put put);
};

// The outline of an 8-bit tiled selection mask.
using CMangaAnts = CAnts;

// Rebuilds edges, maskWidth and maskHeight from the mask: every unit edge
// between a set (non-zero) and an unset pixel, where pixels outside the mask
// count as unset. The tile pass covers the allocated tiles plus one tile row
// and column beyond them; the border pass adds the mask's four borders
// again, so border edges are listed twice. An empty mask gives no edges.
void BuildSelectionOutline(CMangaAnts& ants, const CImageTile8& mask);

// Replaces the edges by the four sides of the rectangle, as a new plain
// rectangle selection has them: a horizontal edge at its top and below its
// bottom row for every column, a vertical edge at its left and right of its
// last column for every row. An empty rectangle gives no edges.
void BuildRectOutline(CMangaAnts& ants, int32_t x, int32_t y, int32_t w, int32_t h);
// The same for a rectangle of the mask, whose size the outline then takes
// (the drawer pulls the mask's right and bottom border edges inside).
void BuildRectOutline(CMangaAnts& ants, const CImageTile8& mask, int32_t x, int32_t y, int32_t w, int32_t h);

} // namespace kiln
