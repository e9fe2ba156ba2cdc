#include "input/TMangaToolMode.h"

#include <cstddef>

namespace kiln {

const std::array<TToolButton, kToolButtonCount> kToolButtons { {
    { "ToolBrush", TMangaToolMode::kBrush, 0 },
    { "ToolErase", TMangaToolMode::kBrush, 3 },
    { "ToolDot", TMangaToolMode::kBrush, 1 },
    { "ToolStamp", TMangaToolMode::kBrush, 2 },
    { "ToolFillRect", TMangaToolMode::kFill, 0 },
    { "ToolFillEllipse", TMangaToolMode::kFill, 1 },
    { "ToolFillPolygon", TMangaToolMode::kFill, 2 },
    { "ToolFillLine", TMangaToolMode::kFill, 3 },
    { "ToolFillFrame", TMangaToolMode::kFill, 4 },
    { "ToolFillRectFrame", TMangaToolMode::kFill, 7 },
    { "ToolText", TMangaToolMode::kGradation, 2 },
    // The tool-option panel's radio buttons choose the object sub-mode.
    { "ToolObject", TMangaToolMode::kObject, -1 },
    { "ToolBucket", TMangaToolMode::kFill, 5 },
    { "ToolGrad", TMangaToolMode::kGradation, 0 },
    { "ToolMove", TMangaToolMode::kMoveLayer, 0 },
    { "ToolRotate", TMangaToolMode::kMoveLayer, 1 },
    { "ToolSelectRect", TMangaToolMode::kSelect, 0 },
    { "ToolSelectEllipse", TMangaToolMode::kSelect, 1 },
    { "ToolSelectPolygon", TMangaToolMode::kSelect, 2 },
    { "ToolSelectRope", TMangaToolMode::kSelect, 3 },
    { "ToolSelectWand", TMangaToolMode::kSelect, 4 },
    { "ToolSelectRange", TMangaToolMode::kSelect, 5 },
    { "ToolSelectPen", TMangaToolMode::kSelect, 6 },
    { "ToolSelectErase", TMangaToolMode::kSelect, 7 },
    { "ToolSpoit", TMangaToolMode::kView, 2 },
    { "ToolRuler", TMangaToolMode::kView, 5 },
    { "ToolHandMove", TMangaToolMode::kView, 0 },
    { "ToolHandRot", TMangaToolMode::kView, 1 },
    { "ToolZoomIn", TMangaToolMode::kView, 3 },
    { "ToolZoomOut", TMangaToolMode::kView, 4 },
} };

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
    kind = b.kind;
    if (b.subMode >= 0)
        SetSubMode(static_cast<uint8_t>(b.subMode));
    return true;
}

} // namespace kiln
