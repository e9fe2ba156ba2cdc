#pragma once
#include "engine/IVectorRenderer.h"

namespace kiln {

// Draws vector objects into 32-bit images for the engine: shapes, lines and
// pen strokes as filled outlines (with their fill layers), frames with the
// current-frame highlight, image and text objects from their tiles or
// display levels, repeated, and the comic guide. The target is drawn over,
// clipped to its bounds; a caller that wants a part of the page moves it
// into the target with the offset.
class CVectorRenderer final : public IVectorRenderer {
public:
    void Render(CMangaVector& object, CImage32& target, const TVectorRenderParam& param) override;
};

} // namespace kiln
