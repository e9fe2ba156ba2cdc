#pragma once
#include <cstdint>
#include <string>

#include "engine/fwd.h"

namespace kiln {

// The geometry edits, icons and text of a vector object are the vector
// objects' own code, above the engine; layer operations that scale, move or
// turn objects, redraw their icons, and the font list of a page reach it
// through this interface, which a document's settings carry
// (CMangaSystem::vectorOps). Without one objects keep their geometry and
// icons and name no font.
class IVectorObjectOps {
public:
    virtual ~IVectorObjectOps() = default;
    // Scales the geometry by (sx, sy) about the canvas origin, or about
    // the object's own top-left corner when keepPosition is set.
    virtual void Scale(CMangaVector& object, double sx, double sy, bool keepPosition) = 0;
    virtual void Move(CMangaVector& object, double dx, double dy) = 0;
    // Resizes the object panel's icon of the object, then redraws it.
    virtual void ResetIcon(CMangaVector& object) = 0;
    virtual void UpdateIcon(CMangaVector& object) = 0;
    // Turns or mirrors the object on a canvas of the size (before the
    // turn), by the canvas rotation kind (0 clockwise, 1 counter-clockwise,
    // 2 left to right, 3 top to bottom, 4 half turn). Nothing by default.
    virtual void TurnOnCanvas(CMangaVector&, int32_t, int32_t, int32_t) { }
    // The font of a text object (UTF-8); empty for other kinds.
    virtual std::string FontName(const CMangaVector& object) = 0;
};

} // namespace kiln
