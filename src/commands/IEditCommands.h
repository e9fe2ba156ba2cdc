#pragma once
#include <cstdint>
#include <vector>

#include "engine/TChange.h"
#include "geometry/CStrokePoint.h"
#include "util/CVector2.h"

namespace kiln {

class TEditContext;

// A dragged box in document pixels: x, y, w, h either way round, and the
// shape's own size sw x sh as the view shows it (turned with the view).
struct TShapeBox {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    double sw = 0;
    double sh = 0;
};

enum class TBoxShape : uint8_t { Rect, RectFrame, Ellipse };
enum class TPointShape : uint8_t { Polygon, Line, Frame };

// The edit, fill and selection commands a press or a release runs, as the
// input handler calls them (CEditCommands runs the commands themselves; a
// test puts a fake in their place); without them the handler records its
// state and runs none of them. Points are document pixels; each command
// reports its own failures and refuses while the document is busy.
// Selection modes: 0 new, 1 add, 2 subtract.
class IEditCommands {
public:
    virtual ~IEditCommands() = default;
    // A straight stroke of the current brush on the active raster layer,
    // "Brush (Straight)".
    virtual void BrushStraight(TEditContext&, double x0, double y0, double x1, double y1) = 0;
    // Bucket fill at the point with the colour at opacity 255 and the
    // tool state's bucket settings.
    virtual void ShapeBucket(TEditContext&, int32_t x, int32_t y, uint32_t colour) = 0;
    // Magic wand; mode 0 new, 1 add, 2 subtract.
    virtual void SelectAuto(TEditContext&, int32_t x, int32_t y, int mode) = 0;
    // The colour range around the colour at the point.
    virtual void MarkColorRange(TEditContext&, int32_t x, int32_t y) = 0;
    // A filled box shape with the colour at the opacity (0..255).
    virtual void ShapeBox(TEditContext&, TBoxShape shape, const TShapeBox& box, uint32_t colour, uint8_t opacity) = 0;
    // A shape through the points, which the command empties.
    virtual void ShapePoints(
        TEditContext&, TPointShape shape, std::vector<CVector2<double>>& points, uint32_t colour, uint8_t opacity)
        = 0;
    // The rectangle or ellipse selection of the box.
    virtual void SelectBox(TEditContext&, bool ellipse, const TShapeBox& box, int mode) = 0;
    // The polygon selection through the points, which the command empties.
    virtual void SelectPolygon(TEditContext&, std::vector<CVector2<double>>& points, int mode) = 0;
    virtual void SelectClear(TEditContext&) = 0;
    // Moves the selection mask by whole pixels.
    virtual void SelectMove(TEditContext&, int32_t dx, int32_t dy) = 0;
    // The gradation from the first point to the second, "Gradation".
    virtual void Gradation(TEditContext&, int32_t x0, int32_t y0, int32_t x1, int32_t y1) = 0;
    // A stroke object through the points (document pixels with their
    // pressure) on the active vector layer, "Add (Brush)"; the command
    // empties the points.
    virtual void AddBrushStroke(TEditContext&, std::vector<CStrokePoint>& points, uint32_t colour, uint8_t opacity) = 0;
    // The objects of the active vector layer a box of window pixels holds;
    // mode 0 new, 1 add, 2 toggle.
    virtual void SelectVectorsInRect(TEditContext&, int32_t x, int32_t y, int32_t w, int32_t h, int mode) = 0;
    // The move tool's commits: the active layer (or its linked group) by
    // its pending move, "Move Layer" / "Move Layers", every pending move
    // cleared; and the dragged selected pixels, "Move Selected" / "Copy
    // Selected". Each answers its refresh mask.
    virtual TChange MoveAndResetOffsets(TEditContext&, bool snap) = 0;
    virtual TChange MoveSelected(TEditContext&) = 0;
    // The rotate tool's commit: the turn the drag gave the chosen objects
    // about (cx, cy), "Rotate Layer"; its refresh mask.
    virtual TChange RotateLayer(TEditContext&, double cx, double cy) = 0;
};

} // namespace kiln
