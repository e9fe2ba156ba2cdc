#pragma once
#include "input/CInputTool.h"
#include "util/CVector2.h"

namespace kiln {

// Moving and rotating the layer, its objects or its selected pixels.
class CLayerMoveTool : public CInputTool {
public:
    RefreshFlags Press(CMangaEvent& ev, const TToolPress& p) override;
    RefreshFlags Release(CMangaEvent& ev, const TToolRelease& r) override;
    TCursorId Cursor(const CMangaEvent& ev, TCursorId id) const override;
    TToolHint Hint(const CMangaEvent& ev, const CMangaLayer* layer) const override;
    bool RedrawOnKey(const CMangaEvent& ev) const override;
    void ResetModes() override;

    bool movingLayer = false;
    bool rotatingLayer = false;
    CVector2<double> moveReference;
};

} // namespace kiln
