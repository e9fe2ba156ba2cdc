#pragma once
#include <cstdint>

#include "image/CImage32.h"
#include "image/CMipmap.h"
#include "util/PixelTypes.h"

namespace kiln {

// The texture of a fill layer: the tile with its chain of halved copies and,
// after CFiller::SetTransform, the copy chosen for the target scale with the
// 16.16 step through it. The tile repeats in both directions from the
// style's origin. The chain has no base until CFillerInfo::CopyFrom points
// it at `image` and builds it. Not copyable.
struct CFillerTextureInfo {
    CImage32 image;
    CMipmap<CImage32, 8, TBpp32> levels;
    int32_t stepX = 65536;
    int32_t stepY = 65536;
    const CImage32* levelImage = nullptr;
    int32_t levelWidth = 0;
    int32_t levelHeight = 0;
    uint8_t bilinear = 0;
    uint8_t opacity = 255;
    // Carried with the texture and copied with it; the filling never reads it.
    CImage32 secondImage;

    CFillerTextureInfo() = default;
    CFillerTextureInfo(const CFillerTextureInfo&) = delete;
    CFillerTextureInfo& operator=(const CFillerTextureInfo&) = delete;
};

} // namespace kiln
