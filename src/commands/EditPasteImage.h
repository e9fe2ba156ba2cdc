#pragma once
#include <string>

#include "engine/TChange.h"

namespace kiln {

class CImage1;
class CImage32;
class CImage8;
class TEditContext;

// A pasted picture as a new raster layer of its own depth above the active
// one, recorded as a layer addition under caption. It lands at the copy
// origin when it was copied from this page, else at (0, 0); the layer grows
// past the canvas so a picture reaching beyond it stays whole. On a vector
// layer it becomes an image object of its depth instead, named "粘贴", above
// the current (or highest chosen) object, at the document's resolution,
// recorded as an object addition. Nothing is added or recorded without an
// active layer, at 256 layers or 1024 objects, or while the engine is busy.
// Returns what changed: the layer added, or the objects of the vector layer.
TChange EditPasteImage32(TEditContext& context, const CImage32& image, const std::string& caption);
TChange EditPasteImage8(TEditContext& context, const CImage8& image, const std::string& caption);
TChange EditPasteImage1(TEditContext& context, const CImage1& image, const std::string& caption);

} // namespace kiln
