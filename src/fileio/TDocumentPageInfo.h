#pragma once
#include <cstdint>

namespace kiln {

// What a page list needs of a document without building it: canvas size,
// resolution, number of layers and how many comic guides its vector layers
// hold.
// TODO: the comic guide record itself (comicGuide, the last guide read)
// joins once vector objects and their XML exist.
struct TDocumentPageInfo {
    int32_t width = 1;
    int32_t height = 1;
    int32_t dpi = 600;
    int32_t layerCount = 0;
    int32_t comicGuideCount = 0;

    TDocumentPageInfo() { Clear(); }
    // Back to the values above.
    void Clear()
    {
        width = 1;
        height = 1;
        dpi = 600;
        layerCount = 0;
        comicGuideCount = 0;
    }
};

} // namespace kiln
