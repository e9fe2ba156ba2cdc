#pragma once
#include "input/IToolCommands.h"

namespace kiln {

// The edit commands a press runs, as the input handler reaches them; one
// is installed on each document window's handler.
class CEditCommands final : public IEditCommands {
public:
    void BrushStraight(CMangaEvent& event, double x0, double y0, double x1, double y1) override;
    // With the tool state's widening and the progress window's callback.
    void ShapeBucket(CMangaEvent& event, int32_t x, int32_t y, uint32_t colour) override;
    // With the tool state's widening, inside a cancellable progress
    // bracket.
    void SelectAuto(CMangaEvent& event, int32_t x, int32_t y, int mode) override;
    // Inside a progress bracket the scan can be stopped from.
    void MarkColorRange(CMangaEvent& event, int32_t x, int32_t y) override;
};

} // namespace kiln
