#pragma once
#include <cstdint>

#include "image/CImageTileFwd.h"

namespace kiln {

class CMangaEngine;
class TEditContext;

// What the rasterise option dialog ("栅格化选项") opens with and what the
// user leaves in it.
struct TRasterizeRequest {
    // In: the depth preselected from the page's content; out: the chosen
    // one. 32 is "32bpp (彩色)", 8 "8bpp (灰度)".
    int32_t depth = 32;
    // In: whether the depth may be changed.
    bool depthEnabled = true;
    // In: whether the two check boxes may be changed.
    bool colourEnabled = false;
    bool halftoneEnabled = false;
    // Out: the check marks, which the dialog keeps from use to use.
    bool forceMonoColours = false;
    bool ignoreHalftone = false;
};

// The modal rasterise option dialog; false when the user did not press OK.
class IRasterizeOptionDialog {
public:
    virtual ~IRasterizeOptionDialog() = default;
    virtual bool Execute(TRasterizeRequest& request) = 0;
};

// The visible layers of the page as one flat image of the depth the dialog
// chose, drafts and hidden layers left out, on a transparent base: with a
// selection, its bounding rectangle, faded by the mask; otherwise the
// canvas. Answers 32 (image32 filled) or 8 (image8 filled), or -1 with
// both untouched when the user cancelled, the page is busy or the
// selection has no selected pixel. dpi always receives the page's.
int32_t DocRasterizeVisible(
    CMangaEngine& document, IRasterizeOptionDialog& dialog, CImageTile32& image32, CImageTile8& image8, int32_t& dpi);

// "Combine Layers": the page becomes one layer holding its rasterised
// picture (and so the selection's rectangle when there is one), recorded
// whole before. False, nothing changed or recorded, when DocRasterizeVisible
// gave -1, and when memory ran out (the page as it was, the refusal noted
// for the caller's first-refusal scope). The caller refreshes the window as
// after any canvas change.
bool DocCombineLayers(TEditContext& context, IRasterizeOptionDialog& dialog);

} // namespace kiln
