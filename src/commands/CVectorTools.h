#pragma once
#include "input/IToolCommands.h"

namespace kiln {

// What a press does with the vector objects of the active layer, as the
// input handler reaches it; one is installed on each document window's
// handler. Every edit checks the layer kind, the object and each index it
// touches before it records its undo step.
class CVectorTools final : public IVectorTools {
public:
    RefreshFlags PressAnchors(CMangaEvent& event, bool canEdit) override;
    void PressMoveObjects(CMangaEvent& event, int32_t x, int32_t y) override;
    bool TextObjectAt(const CMangaEvent& event, int32_t x, int32_t y, int32_t& index) override;
    void SelectOnly(CMangaEvent& event, int32_t index) override;
    // The point on the shape guide (grid or ruler) at the document's dpi.
    void SnapPoint(const CMangaEvent& event, double& x, double& y) override;
    void RefreshVectorLayer(CMangaEvent& event) override;
};

} // namespace kiln
