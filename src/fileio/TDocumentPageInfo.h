#pragma once
#include <cstdint>

#include "engine/TMangaVectorProp.h"

namespace kiln {

// What a page list needs of a document without building it: canvas size,
// resolution, number of layers, how many comic guides its vector layers
// hold and the record of the last one read. A list counts a page as having
// a guide only when it holds exactly one.
struct TDocumentPageInfo {
    int32_t width = 1;
    int32_t height = 1;
    int32_t dpi = 600;
    int32_t layerCount = 0;
    int32_t comicGuideCount = 0;
    // Kept by Clear: only a page that has a guide sets it.
    TComicGuideProp comicGuide;

    TDocumentPageInfo() { Clear(); }
    // Back to the values above, all but the guide record.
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
