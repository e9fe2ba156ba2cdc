#include "engine/CMangaLayerPacked.h"

#include "engine/CMangaLayer.h"
#include "image/CTilePacker.h"

namespace kiln {

namespace {

template <class Tiles> std::unique_ptr<CTilePacker<Tiles>> PackTiles(const Tiles& tiles, int32_t method)
{
    auto packer = std::make_unique<CTilePacker<Tiles>>(method);
    packer->Pack(tiles, tiles.GetTileBounds());
    return packer;
}

template <class Tiles>
void UnpackTiles(const std::unique_ptr<CTilePacker<Tiles>>& packer, Tiles& tiles, int32_t width, int32_t height)
{
    tiles.Resize(width, height);
    if (packer)
        packer->Unpack(tiles);
}

// Only the image of the layer's kind shows; tiles of another depth, left
// from before the depth change a snapshot may undo, would only hold
// memory. The 1-bit image of an 8-bit layer is its halftone preview, which
// the 8-bit restore rebuilds.
void DropOtherDepths(CMangaLayer& layer, TLayerKind kind)
{
    if (kind != TLayerKind::Bits32) {
        layer.pixels32.FreeTiles();
        layer.mipmap32.Clear();
    }
    if (kind != TLayerKind::Bits8) {
        layer.pixels8.FreeTiles();
        layer.mipmap8.Clear();
    }
    if (kind != TLayerKind::Bits1 && kind != TLayerKind::Bits8) {
        layer.pixels1.FreeTiles();
        layer.mipmap1.Clear();
    }
}

} // namespace

CMangaLayerPacked::CMangaLayerPacked() = default;

CMangaLayerPacked::~CMangaLayerPacked()
{
    Free();
}

void CMangaLayerPacked::Free()
{
    m_layer.reset();
    m_kept = false;
    m_packer32.reset();
    m_packer8.reset();
    m_packer1.reset();
    m_width = 0;
    m_height = 0;
}

void CMangaLayerPacked::Keep(std::unique_ptr<CMangaLayer> layer)
{
    Free();
    m_layer = std::move(layer);
    m_kept = m_layer != nullptr;
}

std::unique_ptr<CMangaLayer> CMangaLayerPacked::TakeKept()
{
    if (!m_kept)
        return nullptr;
    m_kept = false;
    return std::move(m_layer);
}

void CMangaLayerPacked::Pack(const CMangaLayer& layer, CMangaEngine* document)
{
    Free();
    m_layer = std::make_unique<CMangaLayer>();
    m_layer->CopyProperties(layer, document);
    m_width = layer.GetWidth();
    m_height = layer.GetHeight();
    switch (layer.kind) {
    case TLayerKind::Bits1:
        m_packer1 = PackTiles(layer.pixels1, m_method);
        break;
    case TLayerKind::Bits8:
        m_packer8 = PackTiles(layer.pixels8, m_method);
        break;
    case TLayerKind::Bits32:
        m_packer32 = PackTiles(layer.pixels32, m_method);
        break;
    case TLayerKind::Vector:
        break;
    }
}

void CMangaLayerPacked::Unpack(CMangaLayer& target, CMangaEngine* document) const
{
    if (!m_layer || m_kept)
        return;
    target.CopyProperties(*m_layer, document);
    DropOtherDepths(target, m_layer->kind);
    switch (m_layer->kind) {
    case TLayerKind::Bits1:
        UnpackTiles(m_packer1, target.pixels1, m_width, m_height);
        target.mipmap1.ResizeAndBuild();
        break;
    case TLayerKind::Bits8:
        UnpackTiles(m_packer8, target.pixels8, m_width, m_height);
        target.mipmap8.ResizeAndBuild();
        target.ReapplyHalftone();
        target.RebuildHalftonePreview();
        break;
    case TLayerKind::Bits32:
        UnpackTiles(m_packer32, target.pixels32, m_width, m_height);
        target.mipmap32.Resize();
        target.mipmap32.Rebuild();
        break;
    case TLayerKind::Vector:
        break;
    }
}

std::unique_ptr<CMangaLayer> CMangaLayerPacked::UnpackNew(CMangaEngine* document) const
{
    if (!m_layer || m_kept)
        return nullptr;
    auto layer = std::make_unique<CMangaLayer>();
    layer->owner = document;
    Unpack(*layer, document);
    // Counted when first read: a step through the history, or a whole page
    // of layers put back, need not count every pixel of each.
    layer->DeferHistogram();
    return layer;
}

int64_t CMangaLayerPacked::GetSize() const
{
    if (m_packer1)
        return m_packer1->GetSize();
    if (m_packer8)
        return m_packer8->GetSize();
    if (m_packer32)
        return m_packer32->GetSize();
    // A vector layer's copy, or a kept layer with its pixels and levels.
    return m_layer ? m_layer->GetMemorySize() : 0;
}

} // namespace kiln
