#pragma once
#include <string>

namespace kiln {

class CImage1;
class CImage32;
class CImage8;
class CMangaEvent;

// A pasted picture as a new raster layer of its own depth above the active
// one, recorded as a layer addition under caption. It lands at the copy
// origin when it was copied from this page, else at (0, 0); the layer grows
// past the canvas so a picture reaching beyond it stays whole. Nothing is
// added or recorded without an active layer, at 256 layers, while the
// engine is busy, or on a vector layer (whose image objects are not made
// here). The panels' refresh is the caller's (EditPaste).
void EditPasteImage32(CMangaEvent& event, const CImage32& image, const std::string& caption);
void EditPasteImage8(CMangaEvent& event, const CImage8& image, const std::string& caption);
void EditPasteImage1(CMangaEvent& event, const CImage1& image, const std::string& caption);

} // namespace kiln
