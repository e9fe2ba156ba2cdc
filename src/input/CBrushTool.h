#pragma once
#include "input/CInputTool.h"

namespace kiln {

// The brush, dot pen and eraser: strokes.
class CBrushTool : public CInputTool {
public:
    TChange PressStroke(CToolContext& ev, const TToolPress& p) override;
    void Move(CToolContext& ev) override;
    bool StrokeCursor(const CToolContext& ev, TCursorId& id) const override;
    TToolHint Hint(const CToolContext& ev, const CMangaLayer* layer) const override;
    // The brush draws with the current brush, the dot pen with dots and
    // the eraser erases.
    bool ChooseStrokeKind(const CToolContext& ev, CMangaBrush& brush, const TStrokePoint& sample) override;
    // The eraser's dither.
    void LiveDrawOption(const CToolContext& ev, TBrushDrawOption& option) const override;
    // The dot pen draws every sample and shows no circle, for its dots
    // have their own size; Ctrl+Alt sizes the brush for the others. Only the
    // plain brush corrects its stroke and draws with the current brush's
    // kind, which may not fit the layer.
    TToolTraits Traits(const CToolContext& ev) const override;
    bool DrewNoise(const CToolContext& ev, const CMangaLayer* layer, uint8_t brushType) const override;
    // Shift shows at once the straight line a click would draw.
    void KeyPressed(CToolContext& ev) override { Move(ev); }
};

} // namespace kiln
