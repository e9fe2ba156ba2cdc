#pragma once

namespace kiln {

class CImage32;
class CMangaVector;
struct TVectorRenderParam;

// The manuscript page of a comic guide centred on the document: on screen
// its blue inner, page and bleed frames with a centre cross; always the
// black crop marks, three pixels thick, at the corners and the middles of
// the bleed edges (one page, or two facing pages of a spread).
void DrawComicGuide(const CMangaVector& object, CImage32& target, const TVectorRenderParam& param);

} // namespace kiln
