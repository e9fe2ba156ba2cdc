/*
 * Makes the copies that undo records hold and moves tiles between images of the same grid. A pixel
 * rectangle is first turned into a span of tile positions, which the size test, the plain tile
 * copies and the tile moves work from. KeepTileRect chooses plain tiles or a packed stream by a
 * byte limit, and PackKeptTiles can later turn the plain form into the packed one. The remaining
 * functions copy layers, vector objects, masks and pixel rectangles, or collect indices and link
 * groups.
 */
#include "engine/UndoRecordParts.h"

#include <algorithm>
#include <cstring>

#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaLayerPacked.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaVector.h"
#include "engine/TUndoData.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/CTilePacker.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"

namespace kiln {

namespace {

// Floor and ceiling of v / side for any sign.
int64_t FloorDiv(int64_t v, int64_t side)
{
    // Integer division truncates toward zero, so a negative v is negated, rounded up and negated
    // back. With a side of 128, -1 gives -((1 + 127) / 128) = -1, where plain division would give
    // 0.
    return v >= 0 ? v / side : -((-v + side - 1) / side);
}

} // namespace

template <class Tiles> TTileSpan TileSpanOf(const NRECT& rect, const Tiles& tiles)
{
    TTileSpan span;
    // All four bounds stay 0 here, so loops over the span do nothing.
    if (rect.IsNull())
        return span;
    constexpr int64_t side = Tiles::kTileSide;
    // Clamped before narrowing, so a far-off position cannot wrap. A rectangle wholly to the right
    // of a 4-column grid gets 4 for both bounds, which is an empty span.
    const auto clampColumn
        = [&](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, tiles.TilesAcross())); };
    const auto clampRow = [&](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, tiles.TilesDown())); };
    span.column0 = clampColumn(FloorDiv(rect.x, side));
    span.row0 = clampRow(FloorDiv(rect.y, side));
    // The end is exclusive and so rounded up, as the negated floor of the negated edge: with a
    // side of 128, x 100 and width 60 end at 160, giving column1 2 and the columns 0 and 1. The
    // sum is taken in 64 bits so that it cannot overflow, and the max keeps Count from going
    // negative.
    span.column1 = std::max(span.column0, clampColumn(-FloorDiv(-(int64_t { rect.x } + rect.width), side)));
    span.row1 = std::max(span.row0, clampRow(-FloorDiv(-(int64_t { rect.y } + rect.height), side)));
    return span;
}

template TTileSpan TileSpanOf(const NRECT&, const CImageTile32&);
template TTileSpan TileSpanOf(const NRECT&, const CImageTile8&);
template TTileSpan TileSpanOf(const NRECT&, const CImageTile1&);

template <class Tiles> bool SpanWithinLimit(const TTileSpan& span, int64_t limit)
{
    constexpr int64_t tileBytes = int64_t { Tiles::kPieceBytes } * Tiles::kTileSide;
    // Counts every position of the span, even those without a tile, so a sparse area can be
    // refused although its real tiles would fit.
    return limit > 0 && span.Count() * tileBytes <= limit;
}

template <class Tiles> void MoveSpanTiles(Tiles& from, Tiles& to, const NRECT& rect)
{
    // The span is cut to the grid of from alone, so both images need the same grid for a position
    // to mean the same place.
    const TTileSpan span = TileSpanOf(rect, from);
    for (int32_t r = span.row0; r < span.row1; ++r) {
        for (int32_t c = span.column0; c < span.column1; ++c)
            to.PutTile(c, r, from.TakeTile(c, r));
    }
}

template <class Tiles> void PutBackTwinTiles(Tiles& layer, Tiles& twin, const NRECT& rect)
{
    MoveSpanTiles(twin, layer, rect);
}

template <class Tiles>
std::unique_ptr<CTilePacker<Tiles>> PackTileRect(const Tiles& tiles, const NRECT& rect, int32_t method)
{
    auto packer = std::make_unique<CTilePacker<Tiles>>(method);
    packer->Pack(tiles, rect);
    return packer;
}

template <class Tiles>
void KeepTileRect(const Tiles& tiles, const NRECT& rect, int32_t method, int64_t limit, std::unique_ptr<Tiles>& plain,
    std::unique_ptr<CTilePacker<Tiles>>& packer)
{
    const TTileSpan span = TileSpanOf(rect, tiles);
    if (!SpanWithinLimit<Tiles>(span, limit)) {
        // Each branch drops the form it does not fill, so a record filled earlier never ends up
        // with both.
        plain.reset();
        packer = PackTileRect(tiles, rect, method);
        return;
    }
    constexpr size_t tileBytes = size_t { Tiles::kPieceBytes } * Tiles::kTileSide;
    packer.reset();
    plain = std::make_unique<Tiles>();
    // Sized like the whole source, not like rect, so tiles keep their column and row and the same
    // rect still applies in PackKeptTiles.
    plain->Resize(tiles.Width(), tiles.Height());
    for (int32_t r = span.row0; r < span.row1; ++r) {
        for (int32_t c = span.column0; c < span.column1; ++c) {
            const auto* from = tiles.FindTile(c, r);
            // Tested before GetOrCreateTile, which would otherwise make a tile where the source
            // has none.
            if (!from)
                continue;
            if (auto* to = plain->GetOrCreateTile(c, r))
                std::memcpy(to->Data(), from->Data(), tileBytes);
        }
    }
}

template <class Tiles>
void PackKeptTiles(
    std::unique_ptr<Tiles>& plain, std::unique_ptr<CTilePacker<Tiles>>& packer, const NRECT& rect, int32_t method)
{
    // With no plain copies the packer is left as it is, since KeepTileRect may already have filled
    // it.
    if (!plain)
        return;
    packer = PackTileRect(*plain, rect, method);
    plain.reset();
}

// TileSpanOf has its own list of instantiations above, so a further tile type has to be added in
// both places.
#define KILN_UNDO_TILE_PARTS(Tiles)                                                                                    \
    template bool SpanWithinLimit<Tiles>(const TTileSpan&, int64_t);                                                   \
    template void MoveSpanTiles(Tiles&, Tiles&, const NRECT&);                                                         \
    template void PutBackTwinTiles(Tiles&, Tiles&, const NRECT&);                                                      \
    template std::unique_ptr<CTilePacker<Tiles>> PackTileRect(const Tiles&, const NRECT&, int32_t);                    \
    template void KeepTileRect(                                                                                        \
        const Tiles&, const NRECT&, int32_t, int64_t, std::unique_ptr<Tiles>&, std::unique_ptr<CTilePacker<Tiles>>&);  \
    template void PackKeptTiles(std::unique_ptr<Tiles>&, std::unique_ptr<CTilePacker<Tiles>>&, const NRECT&, int32_t);
KILN_UNDO_TILE_PARTS(CImageTile32)
KILN_UNDO_TILE_PARTS(CImageTile8)
KILN_UNDO_TILE_PARTS(CImageTile1)
#undef KILN_UNDO_TILE_PARTS

std::unique_ptr<CMangaLayerPacked> PackLayerSnapshot(const CMangaLayer& layer)
{
    auto packed = std::make_unique<CMangaLayerPacked>();
    packed->Pack(layer, layer.owner);
    return packed;
}

std::unique_ptr<CMangaVector> CopyVectorObject(const CMangaVector& object)
{
    auto copy = std::make_unique<CMangaVector>();
    copy->CopyFrom(object, object.owner);
    return copy;
}

std::unique_ptr<CImageTile8> CopyMask(const CImageTile8& mask)
{
    auto copy = std::make_unique<CImageTile8>();
    copy->Assign(mask);
    return copy;
}

namespace {

template <class Tiles, class Info> std::unique_ptr<Tiles> CopyRect(const Tiles& source, const NRECT& rect)
{
    auto copy = std::make_unique<Tiles>();
    // Unlike the plain tiles of KeepTileRect, this image is only as large as rect, so its position
    // is lost unless the caller keeps rect too.
    copy->Resize(rect.width, rect.height);
    copy->Blt(Info {}, 0, 0, source, rect.x, rect.y, rect.width, rect.height);
    return copy;
}

} // namespace

void CopyLayerRect(TUndoData& record, const CMangaLayer& layer, const NRECT& rect)
{
    // Only the image of the layer's depth is replaced; images of other depths already in the
    // record stay until the caller frees them.
    switch (layer.kind) {
    case TLayerKind::Bits32:
        record.tiles32 = CopyRect<CImageTile32, TBltInfo32>(layer.pixels32, rect);
        break;
    case TLayerKind::Bits8:
        record.tiles8 = CopyRect<CImageTile8, TBltInfo8>(layer.pixels8, rect);
        break;
    case TLayerKind::Bits1:
        record.tiles1 = CopyRect<CImageTile1, TBltInfo1>(layer.pixels1, rect);
        break;
    case TLayerKind::Vector:
        break;
    }
}

void CollectLinkGroups(const CMangaEngine& document, std::vector<int>& out)
{
    out.clear();
    for (int32_t i = 0; i < document.GetLayerCount(); ++i)
        out.push_back(document.GetLayer(i)->group);
}

void CollectMovedVectors(const CMangaLayer& layer, std::vector<int>& out)
{
    out.clear();
    for (int32_t i = 0; i < layer.vectors.objects.GetCount(); ++i) {
        // If objects 1, 2 and 3 are selected and 2 is hidden, the list is 1, 3.
        if (layer.vectors.objects.Get(i)->prop.visible && layer.vectors.IsSelected(i))
            out.push_back(i);
    }
}

int32_t FindSelectionIndex(const CMangaSelect& selection)
{
    if (!selection.owner)
        return -1;
    const auto& list = selection.owner->selections.objects;
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        // Compared by address, so another selection with equal contents does not match.
        if (list.Get(i) == &selection)
            return i;
    }
    return -1;
}

} // namespace kiln
