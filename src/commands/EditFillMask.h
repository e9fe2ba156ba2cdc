#pragma once
#include <cstdint>
#include <string>

#include "engine/fwd.h"
#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"
#include "util/NRECT.h"

namespace kiln {

class CMangaUndo;

// The raster write step of the fill commands: a colour painted through a
// document-sized coverage mask (0 untouched .. 255 full strength) into the
// document's active layer at its depth, limited by the active selection
// when that holds a tile. Each records the undo entry for the whole-tile
// rectangle that can change before it writes, frees the tiles the write
// left empty, and returns that rectangle in layer pixels for
// EditRefreshLayerRect (null when nothing can change). An active layer of
// another kind, or none, is left alone and gives the null rectangle.
//
// 32 bits paint the colour over transparent pixels too, or only over the
// opaque ones with the layer's protectAlpha; 8 bits paint the ink value
// 255 - (R + G + B) / 3; 1 bit sets the bits where the coverage (and the
// selection) reach 128 when the colour is dark (luminance below 128) and
// clears them otherwise.
//
// With a progress callback the write goes band by band of tile rows and
// reports after each; a callback that answers false stops it: the layer
// gets its pixels back from the undo entry, which is not recorded, stopped
// is set and the null rectangle comes back.
struct TFillProgress {
    ProgressCallback progress = nullptr;
    bool* stopped = nullptr;
};
NRECT EditFillMaskLayer32(uint32_t colour, const CImageTile8& mask, CMangaEngine& document, CMangaUndo& undo,
    const std::string& caption, TFillProgress run = {});
NRECT EditFillMaskLayer8(uint32_t colour, const CImageTile8& mask, CMangaEngine& document, CMangaUndo& undo,
    const std::string& caption, TFillProgress run = {});
NRECT EditFillMaskLayer1(uint32_t colour, const CImageTile8& mask, CMangaEngine& document, CMangaUndo& undo,
    const std::string& caption, TFillProgress run = {});
// The 1-bit write through a halftone screen of `lines` lines per inch at
// `dpi` instead of the threshold: the screened coverage gives the bits.
NRECT EditFillMaskLayer1Halftone(uint32_t colour, const CImageTile8& mask, int32_t lines, int32_t dpi,
    CMangaEngine& document, CMangaUndo& undo, const std::string& caption);

// The same paint without undo into a picture of the layer (the view's
// preview of it, at any scale): the coverage, in canvas pixels of that
// scale, painted with the top left at (dx, dy) of the picture, weighted by
// the selection (of the coverage's size) when there is one.
void PaintCoverage32(uint32_t colour, const CMangaLayer& layer, const CImageTile8& coverage,
    const CImageTile8* selection, int32_t dx, int32_t dy, CImageTile32& picture);
void PaintCoverage8(uint32_t colour, const CImageTile8& coverage, const CImageTile8* selection, int32_t dx, int32_t dy,
    CImageTile8& picture);

// The ink value of a colour on 8-bit layers, and whether it sets bits of
// 1-bit layers.
uint8_t InkValueOf(uint32_t colour);
bool IsDarkColour(uint32_t colour);

} // namespace kiln
