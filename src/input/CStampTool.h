#pragma once
#include "input/CBrushTool.h"

namespace kiln {

// The clone and pattern stamp: a stroke tool whose Alt click picks the
// source and whose next plain click sets the offset to it.
class CStampTool : public CBrushTool {
public:
    TChange PressStroke(CToolContext& ev, const TToolPress& p) override;
    bool StrokeCursor(const CToolContext& ev, TCursorId& id) const override;
    TToolHint Hint(const CToolContext& ev, const CMangaLayer* layer) const override;
    // The clone or the pattern stamp, as the tool options choose.
    bool ChooseStrokeKind(const CToolContext& ev, CMangaBrush& brush, const TStrokePoint& sample) override;
    // The stamp's dither.
    void LiveDrawOption(const CToolContext& ev, TBrushDrawOption& option) const override;
    bool DrewNoise(const CToolContext& ev, const CMangaLayer* layer, uint8_t brushType) const override;
    // Alt picks the source; the tool options show the source against the
    // pointer; the circle shows at rest whatever the sub-mode.
    TToolTraits Traits(const CToolContext& ev) const override;
    // The source circle, once a picked source has its offset; a pattern
    // stamp has no source to show.
    bool ShowsSourceCircle(const CToolContext& ev) const override;

    // A source was picked at some time: the tool options show round it.
    bool sourceSet = false;
    // A source was picked and waits for the click that sets the offset.
    bool awaitTarget = false;
    int32_t sourceX = 0;
    int32_t sourceY = 0;
    int32_t targetX = 0;
    int32_t targetY = 0;
};

} // namespace kiln
