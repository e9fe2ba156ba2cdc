#pragma once
#include "engine/TChange.h"

namespace kiln {

class TEditContext;

// The raster side of the Edit menu's clipboard commands. Copies go out at
// the layer's own depth (copy merged at 32 bits) and leave the copy record
// in the engine settings, so a paste into the same page lands where the
// pixels came from. owner is the window that owns the message boxes.

// What a copy did with the clipboard. Refused: memory ended the copy
// before the clipboard was replaced, so it holds what it held, and the
// refusal is noted for the road's scope to tell.
enum class TCopyOutcome { Copied, Nothing, Refused };

// The selected pixels of the active layer, or the whole layer: the image is
// the selection mask's used rectangle, weighted by the mask. Nothing on a
// vector layer.
TCopyOutcome EditCopy(TEditContext& context, void* owner);
// The selected part of the visible page as a 32-bit image; nothing without
// a selection, or while the engine is busy (the record stays as it was).
TCopyOutcome EditCopyCombined(TEditContext& context, void* owner);
// "Cut": the selected pixels copied, then erased out of the layer, one undo
// entry. The refresh of a changed layer, or 0 without a selection and on a
// vector layer; the page becomes the copy source all the same.
TChange EditCut(TEditContext& context, void* owner);
// The clipboard's image as a new layer of its depth. An image from another
// program at 32 bits asks whether its alpha is opacity. kNothingToPaste when
// the clipboard holds no image (or cannot be read), message 2 and 0 when its
// image is one the program cannot read; memory that ends the read is noted
// for the road's scope to tell, with no other message. On a raster layer of a page that
// already holds 256 layers it says kLayerLimitMessage and reads nothing.
inline constexpr const char* kLayerLimitMessage = "图层数已达上限（256），无法再添加图层";
inline constexpr const char* kNothingToPaste = "剪贴板中没有可粘贴的图像。";
TChange EditPaste(TEditContext& context, void* owner);

} // namespace kiln
