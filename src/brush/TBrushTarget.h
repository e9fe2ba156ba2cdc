#pragma once
#include "image/CImageTileFwd.h"

namespace kiln {

// The images one stroke draws with; the caller owns them all. `layer` and
// `base` (the layer before the stroke) are addressed in layer pixels, the
// masks, the colour work image and the selection in document pixels (layer
// pixels plus the layer offset). A null selection means none.
struct TBrushTarget32 {
    CImageTile32* layer = nullptr;
    CImageTile32* base = nullptr;
    CImageTile8* maskA = nullptr; // stroke coverage
    CImageTile8* maskB = nullptr; // the edge brush's inner mask
    CImageTile8* selection = nullptr;
    CImageTile32* colorWork = nullptr; // watercolour and airbrush colour
};

struct TBrushTarget8 {
    CImageTile8* layer = nullptr;
    CImageTile8* base = nullptr;
    CImageTile8* maskA = nullptr;
    CImageTile8* maskB = nullptr;
    CImageTile8* selection = nullptr;
};

struct TBrushTarget1 {
    CImageTile1* layer = nullptr;
    CImageTile1* base = nullptr;
    CImageTile8* maskA = nullptr;
    CImageTile8* maskB = nullptr;
    CImageTile8* selection = nullptr;
};

} // namespace kiln
