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
    bool DrawsStrokes(const CToolContext&) const override { return true; }
    bool DrawsEverySample(const CToolContext& ev) const override;
    bool CorrectsStroke(const CToolContext& ev) const override;
    bool DrewNoise(const CToolContext& ev, const CMangaLayer* layer, uint8_t brushType) const override;
    // Shift shows at once the straight line a click would draw.
    void KeyPressed(CToolContext& ev) override { Move(ev); }
    bool EditsLayer() const override { return true; }
    // The circle shows for all but the dot pen, whose dots have their own
    // size; Ctrl+Alt sizes the brush for the same ones.
    TBrushCircle BrushCircle(const CToolContext& ev) const override;
    bool SizesBrush(const CToolContext& ev) const override;
    // Only the plain brush draws with the current brush's kind, which may
    // not fit the layer.
    bool StrokesFitEveryLayer(const CToolContext& ev) const override;
};

} // namespace kiln
