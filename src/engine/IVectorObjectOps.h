#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/fwd.h"
#include "util/CVector2.h"

namespace kiln {

// The geometry of a vector object (its outline, text, frame and image
// records) is the vector objects' own code, above the engine; layer
// operations that scale or move objects, and the font list of a page,
// reach it through this interface, installed once at start-up. With none
// installed objects keep their geometry and name no font.
class IVectorObjectOps {
public:
    virtual ~IVectorObjectOps() = default;
    // Scales the geometry by (sx, sy); the raster content too unless kept.
    virtual void Scale(CMangaVector& object, double sx, double sy, bool keepRaster) = 0;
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
    // The shape makers behind CMangaVector::SetRect to SetFrameRect, with
    // the same arguments. Nothing by default.
    using Points = std::vector<CVector2<double>>;
    virtual void SetRect(CMangaVector&, double, double, double, double) { }
    virtual void SetEllipse(CMangaVector&, double, double, double, double) { }
    virtual void SetPolygon(CMangaVector&, const Points&, bool, double) { }
    virtual void SetPolyline(CMangaVector&, const Points&, bool, double, double) { }
    virtual void SetFrame(CMangaVector&, const Points&, double) { }
    virtual void SetFrameRect(CMangaVector&, double, double, double, double, double) { }
    // The stroke's own point list with the pressures, from which its
    // outline and rectangle are built.
    virtual void SetStroke(CMangaVector&, const Points&, const std::vector<double>&) { }
};

// Not owned; null uninstalls.
void SetVectorObjectOps(IVectorObjectOps* ops);
IVectorObjectOps* GetVectorObjectOps();

} // namespace kiln
