#pragma once
#include <cstdint>
#include <vector>

#include "view/CViewDocument.h"

namespace kiln::test {

// A page of a given size with a list of layers, some of them shown vector
// layers; records what the view asks of it.
class FakeViewDocument : public CViewDocument {
public:
    FakeViewDocument(int32_t w, int32_t h, bool direct)
        : width(w)
        , height(h)
        , direct(direct)
    {
    }
    int32_t Width() const override { return width; }
    int32_t Height() const override { return height; }
    bool DirectDisplay() const override { return direct; }
    bool MarginBuffer() const override { return margin; }
    int32_t LayerCount() const override { return static_cast<int32_t>(shownVector.size()); }
    bool PrepareVectorLayer(int32_t layer) override
    {
        prepared.push_back(layer);
        return shownVector[layer];
    }
    void RenderVectorCache(int32_t layer, const TVectorCacheJob& job) override
    {
        rendered.push_back(layer);
        lastJob = job;
    }

    int32_t width, height;
    bool direct;
    bool margin = true;
    std::vector<bool> shownVector;
    std::vector<int32_t> prepared, rendered;
    TVectorCacheJob lastJob;
};

} // namespace kiln::test
