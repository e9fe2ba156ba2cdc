/*
 * Turns a tool button's number into the current tool mode. The number indexes a constant table
 * whose row gives a kind and a sub-mode; the kind is stored first, and the sub-mode then goes into
 * the byte that belongs to that kind. Since the kinds handled here have separate bytes, the
 * sub-mode last used with one survives while another is current.
 */
#include "input/TMangaToolMode.h"

#include <cstddef>

namespace kiln {

// A row's position is its button number, so inserting or reordering rows renumbers the buttons
// behind it.
const std::array<TToolButton, kToolButtonCount> kToolButtons { {
    { "ToolBrush", TMangaToolMode::kBrush, kBrushSub },
    { "ToolErase", TMangaToolMode::kBrush, kEraserSub },
    { "ToolDot", TMangaToolMode::kBrush, kDotPenSub },
    { "ToolStamp", TMangaToolMode::kBrush, kStampSub },
    { "ToolFillRect", TMangaToolMode::kFill, kFillRectSub },
    { "ToolFillEllipse", TMangaToolMode::kFill, kFillEllipseSub },
    { "ToolFillPolygon", TMangaToolMode::kFill, kFillPolygonSub },
    { "ToolFillLine", TMangaToolMode::kFill, kFillLineSub },
    { "ToolFillFrame", TMangaToolMode::kFill, kFillFrameSub },
    { "ToolFillRectFrame", TMangaToolMode::kFill, kFillRectFrameSub },
    { "ToolText", TMangaToolMode::kGradation, kTextSub },
    // The tool-option panel's radio buttons choose the object sub-mode.
    { "ToolObject", TMangaToolMode::kObject, -1 },
    { "ToolBucket", TMangaToolMode::kFill, kBucketSub },
    { "ToolGrad", TMangaToolMode::kGradation, kGradationSub },
    { "ToolMove", TMangaToolMode::kMoveLayer, kMoveSub },
    { "ToolRotate", TMangaToolMode::kMoveLayer, kRotateLayerSub },
    { "ToolSelectRect", TMangaToolMode::kSelect, kSelectRectSub },
    { "ToolSelectEllipse", TMangaToolMode::kSelect, kSelectEllipseSub },
    { "ToolSelectPolygon", TMangaToolMode::kSelect, kSelectPolygonSub },
    { "ToolSelectRope", TMangaToolMode::kSelect, kSelectLassoSub },
    { "ToolSelectWand", TMangaToolMode::kSelect, kSelectWandSub },
    { "ToolSelectRange", TMangaToolMode::kSelect, kSelectRangeSub },
    { "ToolSelectPen", TMangaToolMode::kSelect, kSelectPenSub },
    { "ToolSelectErase", TMangaToolMode::kSelect, kSelectEraserSub },
    { "ToolSpoit", TMangaToolMode::kView, kEyedropperSub },
    { "ToolRuler", TMangaToolMode::kView, kRulerSub },
    { "ToolHandMove", TMangaToolMode::kView, kHandSub },
    { "ToolHandRot", TMangaToolMode::kView, kRotateViewSub },
    { "ToolZoomIn", TMangaToolMode::kView, kZoomInSub },
    { "ToolZoomOut", TMangaToolMode::kView, kZoomOutSub },
} };

// The pointer leads into this object and is chosen by the present kind, so fetch it again after
// kind changes. Null means a kind without a byte, and SetSubMode then writes nothing.
uint8_t* TMangaToolMode::SubModeByte()
{
    switch (kind) {
    case kBrush:
        return &brushMode;
    case kFill:
        return &fillMode;
    case kGradation:
        return &gradMode;
    case kObject:
        return &objectMode;
    case kSelect:
        return &selectMode;
    case kMoveLayer:
        return &moveMode;
    case kView:
        return &viewMode;
    default:
        return nullptr;
    }
}

void TMangaToolMode::SetSubMode(uint8_t value)
{
    if (uint8_t* byte = SubModeByte())
        *byte = value;
}

bool TMangaToolMode::SelectToolButton(int32_t button)
{
    if (button < 0 || button >= kToolButtonCount)
        return false;
    const TToolButton& b = kToolButtons[static_cast<size_t>(button)];
    // Must precede SetSubMode, which picks its byte by kind: button 12, ToolBucket, sets kFill and
    // then writes kBucketSub to fillMode. In the other order the value would land in the previous
    // kind's byte.
    kind = b.kind;
    // Button 11, ToolObject, has -1 and so keeps objectMode; without the test -1 would be stored
    // as 255.
    if (b.subMode >= 0)
        SetSubMode(static_cast<uint8_t>(b.subMode));
    return true;
}

} // namespace kiln
