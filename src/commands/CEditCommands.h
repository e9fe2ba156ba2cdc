#pragma once
#include "commands/IEditCommands.h"

namespace kiln {

// The edit commands a press runs, as the input handler reaches them; one
// is installed on each document window's handler.
class CEditCommands final : public IEditCommands {
public:
    void BrushStraight(TEditContext& context, double x0, double y0, double x1, double y1) override;
    // With the tool state's widening and the progress window's callback.
    void ShapeBucket(TEditContext& context, int32_t x, int32_t y, uint32_t colour) override;
    // With the tool state's widening, inside a cancellable progress
    // bracket.
    void SelectAuto(TEditContext& context, int32_t x, int32_t y, int mode) override;
    // Inside a progress bracket the scan can be stopped from.
    void MarkColorRange(TEditContext& context, int32_t x, int32_t y) override;
    void ShapeBox(
        TEditContext& context, TBoxShape shape, const TShapeBox& box, uint32_t colour, uint8_t opacity) override;
    void ShapePoints(TEditContext& context, TPointShape shape, std::vector<CVector2<double>>& points, uint32_t colour,
        uint8_t opacity) override;
    void SelectBox(TEditContext& context, bool ellipse, const TShapeBox& box, int mode) override;
    void SelectPolygon(TEditContext& context, std::vector<CVector2<double>>& points, int mode) override;
    void SelectClear(TEditContext& context) override;
    void SelectMove(TEditContext& context, int32_t dx, int32_t dy) override;
    // With the application's progress callback.
    void Gradation(TEditContext& context, int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    void AddBrushStroke(
        TEditContext& context, std::vector<CStrokePoint>& points, uint32_t colour, uint8_t opacity) override;
    void SelectVectorsInRect(TEditContext& context, int32_t x, int32_t y, int32_t w, int32_t h, int mode) override;
    // Under the wait cursor.
    TChange MoveAndResetOffsets(TEditContext& context, bool snap) override;
    TChange MoveSelected(TEditContext& context) override;
    TChange RotateLayer(TEditContext& context, double cx, double cy) override;
};

} // namespace kiln
