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
    void ShapeBox(CMangaEvent& event, TBoxShape shape, const TShapeBox& box, uint32_t colour, uint8_t opacity) override;
    void ShapePoints(CMangaEvent& event, TPointShape shape, std::vector<CVector2<double>>& points, uint32_t colour,
        uint8_t opacity) override;
    void SelectBox(CMangaEvent& event, bool ellipse, const TShapeBox& box, int mode) override;
    void SelectPolygon(CMangaEvent& event, std::vector<CVector2<double>>& points, int mode) override;
    void SelectClear(CMangaEvent& event) override;
    void SelectMove(CMangaEvent& event, int32_t dx, int32_t dy) override;
    // With the application's progress callback.
    void Gradation(CMangaEvent& event, int32_t x0, int32_t y0, int32_t x1, int32_t y1) override;
    void AddBrushStroke(
        CMangaEvent& event, std::vector<CStrokePoint>& points, uint32_t colour, uint8_t opacity) override;
    void SelectVectorsInRect(CMangaEvent& event, int32_t x, int32_t y, int32_t w, int32_t h, int mode) override;
    // Under the wait cursor.
    RefreshFlags MoveAndResetOffsets(CMangaEvent& event, bool snap) override;
    RefreshFlags MoveSelected(CMangaEvent& event) override;
    RefreshFlags RotateLayer(CMangaEvent& event, double cx, double cy) override;
};

} // namespace kiln
