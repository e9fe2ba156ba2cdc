#pragma once

namespace kiln {

class CImage32;
class CMangaVector;
struct TVectorRenderParam;

// An image or text object from its tiles, or from the display level that
// is at most twice the drawn size, every repetition that meets the target.
// viewOutline gets the box of the first repetition.
void DrawRaster(CMangaVector& object, CImage32& target, const TVectorRenderParam& param);

} // namespace kiln
