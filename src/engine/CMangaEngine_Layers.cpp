#include "engine/CMangaEngine.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "image/CImage1.h"
#include "image/CImage32.h"
#include "image/CImage8.h"
#include "image/CImageTile.h"
#include "image/ImageClip.h"
#include "image/TBltInfo1.h"
#include "image/TBltInfo32.h"
#include "image/TBltInfo8.h"
#include "util/MessageCatalogue.h"

namespace kiln {

namespace {

// "图层": new layers are named this followed by their id.
constexpr int kLayerNameMessage = 78;

bool AllBytesZero(const uint8_t* p, size_t n)
{
    uint8_t any = 0;
    for (size_t i = 0; i < n; ++i)
        any |= p[i];
    return any == 0;
}

// Tile (column, row) of source into target as a row copy leaves it: an
// absent source tile zeroes a present target tile, and a target tile is
// created only for a source tile that holds a set bit.
template <class Tiled> void CopyTileAsRows(Tiled& target, const Tiled& source, int32_t column, int32_t row)
{
    constexpr size_t bytes = size_t { Tiled::kPieceBytes } * Tiled::kTileSide;
    const auto* from = source.FindTile(column, row);
    const bool present = target.FindTile(column, row) != nullptr;
    if (!from) {
        if (present)
            std::memset(target.GetOrCreateTile(column, row)->Data(), 0, bytes);
        return;
    }
    const auto* bytesFrom = reinterpret_cast<const uint8_t*>(from->Data());
    if (!present && AllBytesZero(bytesFrom, bytes))
        return;
    if (auto* to = target.GetOrCreateTile(column, row))
        std::memcpy(to->Data(), bytesFrom, bytes);
}

// Tile (column, row) of source into target as Assign leaves it: the same
// bytes, and present exactly where the source's tile is.
template <class Tiled> void CopyTileExact(Tiled& target, const Tiled& source, int32_t column, int32_t row)
{
    constexpr size_t bytes = size_t { Tiled::kPieceBytes } * Tiled::kTileSide;
    const auto* from = source.FindTile(column, row);
    if (!from) {
        target.FreeTile(column, row);
        return;
    }
    if (auto* to = target.GetOrCreateTile(column, row))
        std::memcpy(to->Data(), from->Data(), bytes);
}

// Brings a snapshot up to date after an edit of (x, y, w, h): the whole
// image is copied outright, a part by a copy blit. With later, only what
// an update owed until later must do now: what would create tiles, so
// that the tiles held stay those of the update at once, and anything but
// whole tiles of a same-sized snapshot (the edges of the image); true when
// the rest of the rectangle is owed, false when all of it was done.
template <class Tiled>
bool UpdateSnapshot(
    Tiled& snapshot, const Tiled& source, int32_t x, int32_t y, int32_t w, int32_t h, bool later = false)
{
    if (NRECT(x, y, w, h).IsWhole(source.Width(), source.Height())) {
        snapshot.Assign(source);
        return false;
    }
    const typename Tiled::BltInfo copy {};
    if (snapshot.Width() != source.Width() || snapshot.Height() != source.Height()) {
        snapshot.Blt(copy, x, y, source, x, y, w, h);
        return false;
    }
    // Tiles the rectangle covers whole, inside the image, are copied as
    // memory, the same bytes the row copy would leave; the rest of the
    // rectangle goes through the row copy.
    NRECT r(x, y, w, h);
    if (!ClipRectToImage(source.Width(), source.Height(), r))
        return false;
    constexpr int32_t side = Tiled::kTileSide;
    for (int32_t row = r.y / side; row <= (r.y + r.height - 1) / side; ++row) {
        for (int32_t column = r.x / side; column <= (r.x + r.width - 1) / side; ++column) {
            const NRECT cell(column * side, row * side, side, side);
            if (r.ContainsRect(cell)) {
                // Later, a present snapshot tile stays present whatever is
                // copied into it, and an absent source tile creates none.
                if (!later || (!snapshot.FindTile(column, row) && source.FindTile(column, row)))
                    CopyTileAsRows(snapshot, source, column, row);
                continue;
            }
            NRECT part;
            part.Intersect(cell, r);
            if (!part.IsNull())
                snapshot.Blt(copy, part.x, part.y, source, part.x, part.y, part.width, part.height);
        }
    }
    return later;
}

} // namespace

CMangaLayer* CMangaEngine::InsertLayer(int32_t position, TLayerKind kind)
{
    CMangaLayer* layer = layers.InsertNew(position);
    if (!layer)
        return nullptr;
    layer->owner = this;
    layer->SetSize(width, height);
    layer->kind = kind;
    switch (kind) {
    case TLayerKind::Bits32:
        layer->pixels32.Resize(width, height);
        break;
    case TLayerKind::Bits8:
        layer->pixels8.Resize(width, height);
        break;
    case TLayerKind::Bits1:
        layer->pixels1.Resize(width, height);
        break;
    case TLayerKind::Vector:
        break;
    }
    layer->ResizeMipmap();
    layer->ResizeThumbnail();
    layer->ClearThumbnail();
    // A vector layer's cache takes the page's current reduced scale.
    if (kind == TLayerKind::Vector)
        SetPreviewSize(previewImage.width, previewImage.height);
    NameNewLayer(*layer);
    layer->UpdateHistogram();
    SetActiveLayer(GetActiveLayerIndex());
    return layer;
}

void CMangaEngine::NameNewLayer(CMangaLayer& layer)
{
    layer.id = ++layerIdCounter;
    layer.prop.name = GetMessageText(kLayerNameMessage) + std::to_string(layer.id);
}

void CMangaEngine::SetActiveLayer(int32_t index)
{
    const int32_t count = GetLayerCount();
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    CMangaLayer* previous = GetActiveLayer();
    layers.SetActive(index);
    SnapshotActiveLayer();
    SnapshotActiveSelection();
    const CMangaLayer& active = *GetActiveLayer();
    strokeMask.Resize(active.GetWidth(), active.GetHeight());
    strokeImage.Resize(active.GetWidth(), active.GetHeight());
    if (previous && previous->IsChanged()) {
        previous->UpdateHistogram();
        // Rebuilding every cache starts with the vector cache.
        if (previous->IsVector())
            previous->UpdateAllCaches();
    }
}

void CMangaEngine::SnapshotActiveLayer()
{
    m_snapshotOwed = NRECT();
    m_snapshotSettled.clear();
    snapshot32.FreeTiles();
    snapshot8.FreeTiles();
    snapshot1.FreeTiles();
    const CMangaLayer* layer = GetActiveLayer();
    m_snapshotWholeOwed = layer && layer->kind != TLayerKind::Vector;
}

void CMangaEngine::UpdateSnapshotRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (m_snapshotWholeOwed) {
        ForgetSettledTiles(x, y, w, h);
        return;
    }
    SettleSnapshot();
    CopyToSnapshot(x, y, w, h);
}

void CMangaEngine::OweSnapshotRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (m_snapshotWholeOwed) {
        ForgetSettledTiles(x, y, w, h);
        return;
    }
    const NRECT r(x, y, w, h);
    if (m_snapshotOwed != r)
        SettleSnapshot();
    const CMangaLayer* layer = GetActiveLayer();
    bool owed = false;
    if (layer) {
        switch (layer->kind) {
        case TLayerKind::Bits32:
            owed = UpdateSnapshot(snapshot32, layer->pixels32, x, y, w, h, true);
            break;
        case TLayerKind::Bits8:
            owed = UpdateSnapshot(snapshot8, layer->pixels8, x, y, w, h, true);
            break;
        case TLayerKind::Bits1:
            owed = UpdateSnapshot(snapshot1, layer->pixels1, x, y, w, h, true);
            break;
        case TLayerKind::Vector:
            break;
        }
    }
    m_snapshotOwed = owed ? r : NRECT();
}

void CMangaEngine::SettleSnapshot()
{
    if (m_snapshotWholeOwed) {
        const CMangaLayer* layer = GetActiveLayer();
        if (layer && !m_snapshotSettled.empty()) {
            // Part of it is copied already: the rest, tile by tile.
            SettleSnapshotRect(NRECT(0, 0, layer->GetWidth(), layer->GetHeight()));
            return;
        }
        m_snapshotWholeOwed = false;
        if (layer) {
            switch (layer->kind) {
            case TLayerKind::Bits32:
                snapshot32.Assign(layer->pixels32);
                break;
            case TLayerKind::Bits8:
                snapshot8.Assign(layer->pixels8);
                break;
            case TLayerKind::Bits1:
                snapshot1.Assign(layer->pixels1);
                break;
            case TLayerKind::Vector:
                break;
            }
        }
        return;
    }
    if (m_snapshotOwed.IsNull())
        return;
    const NRECT r = m_snapshotOwed;
    m_snapshotOwed = NRECT();
    CopyToSnapshot(r.x, r.y, r.width, r.height);
}

void CMangaEngine::SettleSnapshotRect(const NRECT& rect)
{
    const CMangaLayer* layer = GetActiveLayer();
    if (!m_snapshotWholeOwed || !layer || layer->kind == TLayerKind::Vector) {
        SettleSnapshot();
        return;
    }
    // The snapshot's grid is the layer's: tiles of 128 pixels at every
    // depth.
    constexpr int32_t side = CImageTile32::kTileSide;
    static_assert(CImageTile8::kTileSide == side && CImageTile1::kTileSide == side);
    const int32_t width = layer->GetWidth(), height = layer->GetHeight();
    const int32_t across = (width + side - 1) / side, down = (height + side - 1) / side;
    if (m_snapshotSettled.empty()) {
        // The first tiles copied: the snapshot takes the layer's size, as
        // the whole copy would, with no tile yet.
        switch (layer->kind) {
        case TLayerKind::Bits32:
            snapshot32.Resize(width, height);
            break;
        case TLayerKind::Bits8:
            snapshot8.Resize(width, height);
            break;
        case TLayerKind::Bits1:
            snapshot1.Resize(width, height);
            break;
        case TLayerKind::Vector:
            break;
        }
        m_snapshotSettled.assign(static_cast<size_t>(across) * static_cast<size_t>(down), 0);
    }
    NRECT r = rect;
    if (!ClipRectToImage(width, height, r))
        return;
    for (int32_t row = r.y / side; row <= (r.y + r.height - 1) / side; ++row)
        for (int32_t column = r.x / side; column <= (r.x + r.width - 1) / side; ++column)
            SettleSnapshotTile(*layer, column, row);
    if (std::find(m_snapshotSettled.begin(), m_snapshotSettled.end(), uint8_t { 0 }) == m_snapshotSettled.end()) {
        m_snapshotWholeOwed = false;
        m_snapshotSettled.clear();
    }
}

void CMangaEngine::SettleSnapshotTile(const CMangaLayer& layer, int32_t column, int32_t row)
{
    constexpr int32_t side = CImageTile32::kTileSide;
    const int32_t across = (layer.GetWidth() + side - 1) / side;
    const size_t i = static_cast<size_t>(row) * static_cast<size_t>(across) + static_cast<size_t>(column);
    if (i >= m_snapshotSettled.size() || m_snapshotSettled[i])
        return;
    switch (layer.kind) {
    case TLayerKind::Bits32:
        CopyTileExact(snapshot32, layer.pixels32, column, row);
        break;
    case TLayerKind::Bits8:
        CopyTileExact(snapshot8, layer.pixels8, column, row);
        break;
    case TLayerKind::Bits1:
        CopyTileExact(snapshot1, layer.pixels1, column, row);
        break;
    case TLayerKind::Vector:
        break;
    }
    m_snapshotSettled[i] = 1;
}

void CMangaEngine::ForgetSettledTiles(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const CMangaLayer* layer = GetActiveLayer();
    if (m_snapshotSettled.empty() || !layer)
        return;
    constexpr int32_t side = CImageTile32::kTileSide;
    const int32_t width = layer->GetWidth(), height = layer->GetHeight();
    const int32_t across = (width + side - 1) / side;
    NRECT r(x, y, w, h);
    if (!ClipRectToImage(width, height, r))
        return;
    for (int32_t row = r.y / side; row <= (r.y + r.height - 1) / side; ++row)
        for (int32_t column = r.x / side; column <= (r.x + r.width - 1) / side; ++column) {
            const size_t i = static_cast<size_t>(row) * static_cast<size_t>(across) + static_cast<size_t>(column);
            if (i < m_snapshotSettled.size())
                m_snapshotSettled[i] = 0;
        }
}

void CMangaEngine::CopyToSnapshot(int32_t x, int32_t y, int32_t w, int32_t h)
{
    const CMangaLayer* layer = GetActiveLayer();
    if (!layer)
        return;
    switch (layer->kind) {
    case TLayerKind::Bits32:
        UpdateSnapshot(snapshot32, layer->pixels32, x, y, w, h);
        break;
    case TLayerKind::Bits8:
        UpdateSnapshot(snapshot8, layer->pixels8, x, y, w, h);
        break;
    case TLayerKind::Bits1:
        UpdateSnapshot(snapshot1, layer->pixels1, x, y, w, h);
        break;
    case TLayerKind::Vector:
        break;
    }
}

void CMangaEngine::SnapshotActiveSelection()
{
    selectionSnapshot.FreeTiles();
    if (const CMangaSelect* selection = GetActiveSelection())
        selectionSnapshot.Assign(selection->mask);
}

void CMangaEngine::UpdateSelectionSnapshotRect(int32_t x, int32_t y, int32_t w, int32_t h)
{
    if (const CMangaSelect* selection = GetActiveSelection())
        UpdateSnapshot(selectionSnapshot, selection->mask, x, y, w, h);
}

void CMangaEngine::UpdateLayerMipmaps(CMangaLayer& layer)
{
    strokeMask.Resize(layer.GetWidth(), layer.GetHeight());
    strokeImage.Resize(layer.GetWidth(), layer.GetHeight());
    layer.ResizeMipmap();
}

} // namespace kiln
