#pragma once
#include <cstdint>

#include "engine/fwd.h"
#include "view/CViewDocument.h"

namespace kiln {

// The document object as its view reads it: page size, the display
// switches of its engine settings (defaults without settings), its layers
// and the rendering of a vector layer's display cache. Wraps a document it
// does not own, which must outlive it.
class CEngineViewDocument : public CViewDocument {
public:
    explicit CEngineViewDocument(CMangaEngine& document)
        : m_document(document)
    {
    }

    int32_t Width() const override;
    int32_t Height() const override;
    bool DirectDisplay() const override;
    bool MarginBuffer() const override;
    int32_t LayerCount() const override;
    bool PrepareVectorLayer(int32_t layer) override;
    // The shown objects of the layer into its viewCache, each with the
    // layer's pending drag when it is selected or the layer is linked to the
    // active layer, and while a point is dragged the frame margins at the
    // job's scale (the active layer's current object also carries the point).
    void RenderVectorCache(int32_t layer, const TVectorCacheJob& job) override;
    CMangaEngine* Engine() const override { return &m_document; }

private:
    CMangaEngine& m_document;
};

} // namespace kiln
