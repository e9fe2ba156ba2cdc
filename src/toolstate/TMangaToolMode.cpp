/*
 * Maps tool-bar buttons to tool modes and back through one table, kToolButtons. SelectToolButton
 * writes a button's kind and sub-mode into the record, and FindToolButton searches the table for
 * the button that fits a record. Each kind has its own sub-mode byte, and SubModeByteOf is the one
 * place that picks it, for reading and writing alike.
 */
#include "toolstate/TMangaToolMode.h"

#include <cstddef>

namespace kiln {

// The index is the button number and has to stay in step with shortcut actions 0..29. No two
// entries share both kind and sub-mode, so a record fits one button at most. The text tool belongs
// to kGradation, next to the gradient.
const std::array<TToolButton, kToolButtonCount> kToolButtons { {
    { "ToolBrush", TMangaToolMode::kBrush, kBrushSub, "ImageBrushBrush", 168 },
    { "ToolErase", TMangaToolMode::kBrush, kEraserSub, "ImageBrushErase", 169 },
    { "ToolDot", TMangaToolMode::kBrush, kDotPenSub, "ImageBrushDot", 170 },
    { "ToolStamp", TMangaToolMode::kBrush, kStampSub, "ImageBrushStamp", 171 },
    { "ToolFillRect", TMangaToolMode::kFill, kFillRectSub, "ImageFillRect", 172 },
    { "ToolFillEllipse", TMangaToolMode::kFill, kFillEllipseSub, "ImageFillEllipse", 173 },
    { "ToolFillPolygon", TMangaToolMode::kFill, kFillPolygonSub, "ImageFillPoly", 174 },
    { "ToolFillLine", TMangaToolMode::kFill, kFillLineSub, "ImageFillLine", 175 },
    { "ToolFillFrame", TMangaToolMode::kFill, kFillFrameSub, "ImageFillFrame", 176 },
    { "ToolFillRectFrame", TMangaToolMode::kFill, kFillRectFrameSub, "ImageFillFrameRect", 177 },
    { "ToolText", TMangaToolMode::kGradation, kTextSub, "ImageText", 181 },
    // The tool-option panel's radio buttons choose the object sub-mode.
    { "ToolObject", TMangaToolMode::kObject, -1, "ImagePathObject", 178 },
    { "ToolBucket", TMangaToolMode::kFill, kBucketSub, "ImageFillBucket", 179 },
    { "ToolGrad", TMangaToolMode::kGradation, kGradationSub, "ImageMaterialGrad", 180 },
    { "ToolMove", TMangaToolMode::kMoveLayer, kMoveSub, "ImageMove", 182 },
    { "ToolRotate", TMangaToolMode::kMoveLayer, kRotateLayerSub, "ImageMoveRot", 183 },
    { "ToolSelectRect", TMangaToolMode::kSelect, kSelectRectSub, "ImageSelectRect", 184 },
    { "ToolSelectEllipse", TMangaToolMode::kSelect, kSelectEllipseSub, "ImageSelectEllipse", 185 },
    { "ToolSelectPolygon", TMangaToolMode::kSelect, kSelectPolygonSub, "ImageSelectPoly", 186 },
    { "ToolSelectRope", TMangaToolMode::kSelect, kSelectLassoSub, "ImageSelectNawa", 187 },
    { "ToolSelectWand", TMangaToolMode::kSelect, kSelectWandSub, "ImageSelectWand", 188 },
    { "ToolSelectRange", TMangaToolMode::kSelect, kSelectRangeSub, "ImageSelectRange", 189 },
    { "ToolSelectPen", TMangaToolMode::kSelect, kSelectPenSub, "ImageSelectPen", 190 },
    { "ToolSelectErase", TMangaToolMode::kSelect, kSelectEraserSub, "ImageSelectErase", 191 },
    { "ToolSpoit", TMangaToolMode::kView, kEyedropperSub, "ImageViewSpoit", 192 },
    { "ToolRuler", TMangaToolMode::kView, kRulerSub, "ImageViewRuler", 193 },
    { "ToolHandMove", TMangaToolMode::kView, kHandSub, "ImageViewMove", 194 },
    { "ToolHandRot", TMangaToolMode::kView, kRotateViewSub, "ImageViewRot", 195 },
    { "ToolZoomIn", TMangaToolMode::kView, kZoomInSub, "ImageViewZoomIn", 196 },
    { "ToolZoomOut", TMangaToolMode::kView, kZoomOutSub, "ImageViewZoomOut", 197 },
} };

namespace {

// The sub-mode byte of the record's kind, for a record and a const record
// alike; null for kinds without one.
template <class Mode> auto* SubModeByteOf(Mode& mode)
{
    // A const record yields a pointer to const, which lets SubMode share this switch with
    // SetSubMode.
    switch (mode.kind) {
    case TMangaToolMode::kBrush:
        return &mode.brushMode;
    case TMangaToolMode::kFill:
        return &mode.fillMode;
    case TMangaToolMode::kGradation:
        return &mode.gradMode;
    case TMangaToolMode::kObject:
        return &mode.objectMode;
    case TMangaToolMode::kSelect:
        return &mode.selectMode;
    case TMangaToolMode::kMoveLayer:
        return &mode.moveMode;
    case TMangaToolMode::kView:
        return &mode.viewMode;
    default:
        // The cast gives this return the same pointer type as the others, which the deduced return
        // type requires; a bare nullptr would not compile.
        return static_cast<decltype(&mode.brushMode)>(nullptr);
    }
}

} // namespace

void TMangaToolMode::SetSubMode(uint8_t value)
{
    if (uint8_t* byte = SubModeByteOf(*this))
        *byte = value;
}

uint8_t TMangaToolMode::SubMode() const
{
    const uint8_t* byte = SubModeByteOf(*this);
    return byte ? *byte : 0;
}

// Button 12, the bucket, sets kind to 1 and fillMode to 5; brushMode and the other bytes stay, so
// each kind's last tool is remembered.
bool TMangaToolMode::SelectToolButton(int32_t button)
{
    if (button < 0 || button >= kToolButtonCount)
        return false;
    const TToolButton& b = kToolButtons[static_cast<size_t>(button)];
    // Has to come before SetSubMode, which picks the byte to write by the current kind.
    kind = b.kind;
    // The object button carries -1, so objectMode keeps the value it had.
    if (b.subMode >= 0)
        SetSubMode(static_cast<uint8_t>(b.subMode));
    return true;
}

int32_t FindToolButton(const TMangaToolMode& mode)
{
    for (int32_t i = 0; i < kToolButtonCount; ++i) {
        const TToolButton& b = kToolButtons[static_cast<size_t>(i)];
        // The test for a negative sub-mode is needed because -1 never equals a byte from 0 to 255.
        // With it, a kObject record gives button 11 whether objectMode is 0 or 3.
        if (b.kind == mode.kind && (b.subMode < 0 || b.subMode == mode.SubMode()))
            return i;
    }
    // Also reached by kinds that have buttons when the sub-mode has none, such as kGradationSub1.
    return -1;
}

} // namespace kiln
