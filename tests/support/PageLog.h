#pragma once
#include <string>

namespace kiln {

class CMangaEngine;

// A short readable text of a page, one line per layer from the bottom up
// (stack index, depth, name, shown or hidden, opacity, blend mode, offset,
// size, colour, the clipping, mask, lock, link and halftone marks, a
// checksum of its pixels), each vector object indented below its layer with
// its kind and bounds, and the active layer last. Two pages give the same
// text exactly when a user could tell them apart by none of these: the
// command tables compare it with the text before and after an edit.
std::string PageLog(const CMangaEngine& page);

} // namespace kiln
