#pragma once
#include <cstdint>

namespace kiln {

// How one whole-page composite is drawn: the base it starts from and the
// switches of the rasterise, print and export dialogs. A plain value.
struct TCompositeOption {
    // The target is filled with it first; 0 gives a transparent base.
    uint32_t background = 0xffffffff;
    // 8-bit and 1-bit layers draw in opaque white or black by the
    // luminance of their colour ("强制使用黑白图层颜色").
    bool monoLayerColors = false;
    // Screened 8-bit layers draw their greys, not their dots
    // ("忽略半调网屏信息").
    bool ignoreHalftone = false;
    // 8-bit and 1-bit layers draw in opaque black; after monoLayerColors.
    bool blackLayerColors = false;
    bool includeDraft = false;
};

} // namespace kiln
