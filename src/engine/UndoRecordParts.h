#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/fwd.h"
#include "image/CImageTileFwd.h"
#include "util/NRECT.h"

namespace kiln {

struct TUndoData;
class CMangaLayerPacked;
template <class Tiles> class CTilePacker;

// The copies that undo records and their twins are made of, shared by the
// record writers and the capture of the state undo overwrites.

// The tile positions a pixel rectangle touches, cut to the image's grid:
// columns column0 .. column1 - 1, rows row0 .. row1 - 1 (the positions a
// packer of the rectangle holds that lie on the grid).
struct TTileSpan {
    int32_t column0 = 0;
    int32_t row0 = 0;
    int32_t column1 = 0;
    int32_t row1 = 0;
    int64_t Count() const { return int64_t { column1 - column0 } * (row1 - row0); }
};
template <class Tiles> TTileSpan TileSpanOf(const NRECT& rect, const Tiles& tiles);

// Whether the tiles of the span take at most limit bytes (a limit of 0 or
// less admits none).
template <class Tiles> bool SpanWithinLimit(const TTileSpan& span, int64_t limit);

// Moves the tiles rect touches from one image to another of the same grid,
// position by position: where `from` holds no tile, `to` loses its own;
// `from` is left without tiles there.
template <class Tiles> void MoveSpanTiles(Tiles& from, Tiles& to, const NRECT& rect);

// Puts the tiles a twin moved out of the layer (MoveTwinTiles in the
// capture) back in place over rect, freeing the positions the twin holds
// none for; the twin is left without tiles.
template <class Tiles> void PutBackTwinTiles(Tiles& layer, Tiles& twin, const NRECT& rect);

// The tiles rect touches as a record keeps them: plain copies in an image of
// the source's grid (absent tiles stay absent) while they take at most
// limit bytes, else packed with the method. Exactly one of plain and packer
// is set afterwards.
template <class Tiles>
void KeepTileRect(const Tiles& tiles, const NRECT& rect, int32_t method, int64_t limit, std::unique_ptr<Tiles>& plain,
    std::unique_ptr<CTilePacker<Tiles>>& packer);
// Packs plain copies kept by KeepTileRect into the stream packing the
// source would have given, and drops them; nothing when plain is null.
template <class Tiles>
void PackKeptTiles(
    std::unique_ptr<Tiles>& plain, std::unique_ptr<CTilePacker<Tiles>>& packer, const NRECT& rect, int32_t method);

// A packer of the method holding the tiles rect touches.
template <class Tiles>
std::unique_ptr<CTilePacker<Tiles>> PackTileRect(const Tiles& tiles, const NRECT& rect, int32_t method);
std::unique_ptr<CMangaLayerPacked> PackLayerSnapshot(const CMangaLayer& layer);
std::unique_ptr<CMangaVector> CopyVectorObject(const CMangaVector& object);
std::unique_ptr<CImageTile8> CopyMask(const CImageTile8& mask);
// Uncompressed copy of the layer's pixels in rect into the record's image
// of the layer's depth, its pixel (0, 0) the layer's (rect.x, rect.y).
// Nothing for a vector layer.
void CopyLayerRect(TUndoData& record, const CMangaLayer& layer, const NRECT& rect);
// The link group of every layer, bottom first.
void CollectLinkGroups(const CMangaEngine& document, std::vector<int>& out);
// Indices of the layer's objects that are visible and selected, ascending.
void CollectMovedVectors(const CMangaLayer& layer, std::vector<int>& out);
// Index of the selection in its document's list, -1 when it is in none.
int32_t FindSelectionIndex(const CMangaSelect& selection);

} // namespace kiln
