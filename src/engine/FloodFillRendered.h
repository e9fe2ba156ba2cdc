#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"

namespace kiln {

class CMangaEngine;
struct NRECT;

// Region growing over the rendered page (all visible layers composited on
// a transparent base), read through the document's composite caches. The
// rows and tiles rendered for the fill stay cached until the caller runs
// CMangaEngine::ClearOverlay, which it does right after the fill. See
// ScanlineFill.h for the limit, the progress and the false results.

// Pixels closer than tolerance to the seed's (PixelDifference) get
// fillValue in the 8-bit mask. With markSelection the rows carry the
// active selection marked into them, so a selection edge splits an even
// colour; marking needs an active selection, and without one the fill
// returns false.
bool FloodFillRendered(CMangaEngine& document, CImageTile8& mask, int32_t seedX, int32_t seedY, uint8_t fillValue,
    int32_t tolerance, bool markSelection, const NRECT* limit, ProgressCallback progress);

// Pixels equal to the seed's in all 32 bits get fillBit in the 1-bit mask.
bool FloodFillRenderedExact(CMangaEngine& document, CImageTile1& mask, int32_t seedX, int32_t seedY, uint8_t fillBit,
    const NRECT* limit, ProgressCallback progress);

} // namespace kiln
