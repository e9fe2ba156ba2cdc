#pragma once
#include "image/CImageTile.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "util/NRECT.h"

namespace kiln {

// Copies the pixels of one rectangle from source to destination, both tiled
// images of one depth in the same coordinates.
template <class Tiled> void CopyTileArea(Tiled& destination, const Tiled& source, const NRECT& area)
{
    destination.Blt(typename Tiled::BltInfo {}, area.x, area.y, source, area.x, area.y, area.width, area.height);
}

} // namespace kiln
