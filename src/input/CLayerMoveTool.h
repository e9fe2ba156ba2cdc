#pragma once
#include "input/CInputTool.h"
#include "util/CVector2.h"

namespace kiln {

// Moving and rotating the layer, its objects or its selected pixels.
class CLayerMoveTool : public CInputTool {
public:
    TChange Press(CToolContext& ev, const TToolPress& p) override;
    // The move tool's drag moves the layer (with its linked layers) or the
    // floating selected pixels; the rotate tool's turns the chosen objects
    // about the press's reference point by the sideways window move.
    void Drag(CToolContext& ev, const TToolDrag& d) override;
    TChange Release(CToolContext& ev, const TToolRelease& r) override;
    TCursorId Cursor(const CToolContext& ev, TCursorId id) const override;
    TToolHint Hint(const CToolContext& ev, const CMangaLayer* layer) const override;
    // The move's drag follows the keys at once.
    TToolTraits Traits(const CToolContext& ev) const override;
    void ResetModes() override;
    bool MovesLayer() const override { return movingLayer; }
    bool TurnsLayer() const override { return rotatingLayer; }
    void EndDrag() override { ResetModes(); }

private:
    // A press on a vector layer: Ctrl picks the picture under the pointer,
    // on whichever layer it lies; the selected objects' centre becomes the
    // move reference.
    void PressObjects(CToolContext& ev, int32_t x, int32_t y);

public:
    bool movingLayer = false;
    bool rotatingLayer = false;
    CVector2<double> moveReference;
};

} // namespace kiln
