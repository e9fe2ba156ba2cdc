#pragma once
#include "image/CImageTileFwd.h"
#include "platform/TProgressInfo.h"
#include "util/NRECT.h"

namespace kiln {

// Flips of one rectangle (rx, ry, rw, rh) of a tiled image in place, at
// each depth:
//   MirrorRect:     (rx + j, y) takes the old value of (rx + rw - 1 - j, y)
//   UpsideDownRect: (x, ry + j) takes the old value of (x, ry + rh - 1 - j)
// The rectangle may reach beyond the image: what lies outside reads as 0
// and what would land outside is dropped. A zero written where no tile is
// allocated creates none. Over the whole image they give the pixels of
// TileRotations.h's FlipHorizontal and FlipVertical. Progress is reported
// per row of the rectangle; false when the callback asked to stop (the
// rows before stay flipped) or the rectangle is empty. A tile the heap
// refuses (util/FirstRefusal.h) ends the flip as a stop does, after a row
// of which only part was written: the caller puts the rectangle back from
// the copy it held.
bool MirrorRect(CImageTile32& image, const NRECT& rect, ProgressCallback progress);
bool MirrorRect(CImageTile8& image, const NRECT& rect, ProgressCallback progress);
bool MirrorRect(CImageTile1& image, const NRECT& rect, ProgressCallback progress);
bool UpsideDownRect(CImageTile32& image, const NRECT& rect, ProgressCallback progress);
bool UpsideDownRect(CImageTile8& image, const NRECT& rect, ProgressCallback progress);
bool UpsideDownRect(CImageTile1& image, const NRECT& rect, ProgressCallback progress);

} // namespace kiln
