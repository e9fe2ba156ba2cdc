#pragma once
#include "engine/IVectorObjectOps.h"

namespace kiln {

class ITextOutput;

// The vector objects' own geometry edits, icons and fonts, as the layer
// operations of the engine reach them.
class CVectorObjectOps final : public IVectorObjectOps {
public:
    void Scale(CMangaVector& object, double sx, double sy, bool keepPosition) override;
    void Move(CMangaVector& object, double dx, double dy) override;
    void ResetIcon(CMangaVector& object) override;
    void UpdateIcon(CMangaVector& object) override;
    void TurnOnCanvas(CMangaVector& object, int32_t kind, int32_t width, int32_t height) override;
    std::string FontName(const CMangaVector& object) override;
};

} // namespace kiln
