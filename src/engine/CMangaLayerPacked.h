#pragma once
#include <cstdint>
#include <memory>

#include "image/CImageTileFwd.h"

namespace kiln {

template <class Tiles> class CTilePacker;

// A compressed snapshot of one whole layer: a copy of the layer without its
// pixels, plus the pixels of its kind in one tile packer (LZ4). Whole-layer
// undo records hold one or two.
//
// TODO: the layer copy, the tiled image's width and height, and Pack
// (layer, document) / Unpack (target, document) arrive with the layer
// class; until then a snapshot holds only its packers and measures them.
class CMangaLayerPacked {
public:
    CMangaLayerPacked();
    ~CMangaLayerPacked();
    CMangaLayerPacked(const CMangaLayerPacked&) = delete;
    CMangaLayerPacked& operator=(const CMangaLayerPacked&) = delete;

    // Drops everything the snapshot holds.
    void Free();
    // The size measure for the undo budget: the 1-bit packer's if present,
    // else the 8-bit one's, else the 32-bit one's; 0 when empty.
    int64_t GetSize() const;

private:
    std::unique_ptr<CTilePacker<CImageTile32>> m_packer32;
    std::unique_ptr<CTilePacker<CImageTile8>> m_packer8;
    std::unique_ptr<CTilePacker<CImageTile1>> m_packer1;
};

} // namespace kiln
