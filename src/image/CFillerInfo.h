#pragma once
#include <cstdint>

#include "image/CFillerTextureInfo.h"
#include "image/TFillerGradient.h"

namespace kiln {

// One layer of a fill style: nothing, a gradient or a texture, composed over
// the layers below it. The geometric edits follow the vector object that
// owns the style when the canvas is turned, flipped or the object scaled;
// they move gradient points only, a texture stays anchored to the origin.
class CFillerInfo {
public:
    enum : uint8_t { kTypeNone = 0, kTypeGradient = 1, kTypeTexture = 2 };

    uint8_t type = kTypeNone;
    uint8_t visible = 1;
    TFillerGradient gradient;
    CFillerTextureInfo texture;

    CFillerInfo() = default;
    CFillerInfo(const CFillerInfo&) = delete;
    CFillerInfo& operator=(const CFillerInfo&) = delete;

    // Copies what the user edits; a texture's halved copies are rebuilt
    // here, its placement waits for the next CFiller::SetTransform.
    void CopyFrom(const CFillerInfo& source);

    void Scale(double sx, double sy);
    // H and W are the canvas size before the turn or flip.
    void RotateRight90(double H);
    void RotateLeft90(double W);
    void Rotate180(double W, double H);
    void FlipHorizontal(double W);
    void FlipVertical(double H);

private:
    template <typename Edit> void EditGradientPoints(Edit edit);
};

} // namespace kiln
