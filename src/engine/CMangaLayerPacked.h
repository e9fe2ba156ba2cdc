#pragma once
#include <cstdint>
#include <memory>

#include "engine/fwd.h"
#include "image/CImageTileFwd.h"

namespace kiln {

template <class Tiles> class CTilePacker;

// A compressed snapshot of one whole layer: a copy of the layer without its
// pixels (properties, kind, id, group, size, vector objects, thumbnails)
// plus the pixels of its kind in one tile packer (LZ4). Whole-layer undo
// records hold one or two. Mipmaps and the halftone preview are not kept:
// Unpack rebuilds them.
//
// The twin of an undone whole-layer step may instead keep the very layer
// the undo replaced (Keep), pixels and caches as they were: undo makes its
// layer anew anyway, and redo then hands the kept one back (TakeKept)
// without packing, expanding or counting anything.
class CMangaLayerPacked {
public:
    CMangaLayerPacked();
    ~CMangaLayerPacked();
    CMangaLayerPacked(const CMangaLayerPacked&) = delete;
    CMangaLayerPacked& operator=(const CMangaLayerPacked&) = delete;

    // Replaces the contents with a snapshot of layer; the copy names
    // document as its owner.
    void Pack(const CMangaLayer& layer, CMangaEngine* document);
    // Makes target what the layer was, owned by document: properties and
    // objects, the pixels of its kind at the stored size (other depths'
    // tiles dropped), the mipmaps of the kind and, for an 8-bit layer, its
    // halftone. Vector cache, histograms and change stamp are the caller's.
    // Nothing when empty or kept.
    void Unpack(CMangaLayer& target, CMangaEngine* document) const;
    // A new layer, owned by document, made what the layer was by Unpack,
    // its histograms owed to their first reader: it is built beside the document, whose own
    // layer it is to replace once whole, so the one it replaces stays as it
    // was until then. A refused buffer leaves it with holes (noted for the
    // caller's scope, util/FirstRefusal.h). Null when empty or kept.
    std::unique_ptr<CMangaLayer> UnpackNew(CMangaEngine* document) const;
    // Drops everything the snapshot holds, then holds layer itself.
    void Keep(std::unique_ptr<CMangaLayer> layer);
    // The layer Keep took, given up: the snapshot is empty afterwards.
    std::unique_ptr<CMangaLayer> TakeKept();
    bool IsKept() const { return m_kept; }
    // Drops everything the snapshot holds.
    void Free();
    bool IsEmpty() const { return m_layer == nullptr; }
    // The size measure for the undo budget: the packer of the kind, or for
    // a vector layer or a kept layer the layer's memory size; 0 when empty.
    int64_t GetSize() const;

private:
    std::unique_ptr<CMangaLayer> m_layer;
    // m_layer is a kept layer, not a copy without pixels.
    bool m_kept = false;
    int32_t m_method = 2;
    // The size of the layer's tiled image of its kind (the nominal size of
    // a vector layer).
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::unique_ptr<CTilePacker<CImageTile32>> m_packer32;
    std::unique_ptr<CTilePacker<CImageTile8>> m_packer8;
    std::unique_ptr<CTilePacker<CImageTile1>> m_packer1;
};

} // namespace kiln
