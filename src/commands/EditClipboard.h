#pragma once
#include "engine/TChange.h"

namespace kiln {

class TEditContext;

// The raster side of the Edit menu's clipboard commands. Copies go out at
// the layer's own depth (copy merged at 32 bits) and leave the copy record
// in the engine settings, so a paste into the same page lands where the
// pixels came from. owner is the window that owns the message boxes.

// The selected pixels of the active layer, or the whole layer: the image is
// the selection mask's used rectangle, weighted by the mask. Nothing on a
// vector layer.
void EditCopy(TEditContext& context, void* owner);
// The selected part of the visible page as a 32-bit image; nothing without
// a selection, or while the engine is busy (the record stays as it was).
void EditCopyCombined(TEditContext& context, void* owner);
// "Cut": the selected pixels copied, then erased out of the layer, one undo
// entry. The refresh of a changed layer, or 0 without a selection and on a
// vector layer; the page becomes the copy source all the same.
TChange EditCut(TEditContext& context, void* owner);
// The clipboard's image as a new layer of its depth. An image from another
// program at 32 bits asks whether its alpha is opacity. Message 2 and 0 when
// there is no image the program can read. On a raster layer of a page that
// already holds 256 layers it says kLayerLimitMessage and reads nothing.
inline constexpr const char* kLayerLimitMessage = "图层数已达上限（256），无法再添加图层";
TChange EditPaste(TEditContext& context, void* owner);

} // namespace kiln
