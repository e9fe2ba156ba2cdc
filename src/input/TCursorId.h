#pragma once
#include <cstdint>

namespace kiln {

// The cursor state ids the input handler answers; the document window turns
// each into a screen cursor. The selection tools come in threes: plain,
// adding (Shift), subtracting (Ctrl).
enum TCursorId : uint8_t {
    kCursorArrow = 0,
    kCursorBrush = 1,
    kCursorMove = 2,
    kCursorHandMove = 3,
    kCursorRotate = 4,
    kCursorZoomIn = 6,
    kCursorZoomOut = 7,
    kCursorCross = 8,
    kCursorEraser = 10,
    kCursorSelect = 12,
    kCursorSelectWand = 15,
    kCursorBucket = 18,
    kCursorPicker = 19,
    kCursorRuler = 20,
    kCursorForbidden = 21,
    kCursorStamp = 22,
    kCursorStampSource = 23,
    kCursorSelectRange = 24,
    kCursorBrushDisabled = 27,
    kCursorSelectMove = 28,
    kCursorBrushGuide = 29,
    kCursorGradation = 30,
    kCursorBrushStraight = 32,
    kCursorMoveSelection = 33,
    kCursorCopySelection = 34,
    kCursorLayerPick = 35,
    kCursorBusy = 36,
    kCursorSelectLasso = 37,
    kCursorSelectPolygon = 40,
    kCursorSelectEllipse = 43,
    kCursorPath = 46,
    kCursorPathMove = 47,
    kCursorPathAdd = 48,
    kCursorPathSubtract = 49,
    kCursorPathWidth = 50,
    kCursorPathVertex = 52,
    kCursorPathAddVertex = 53,
    kCursorPathDeleteVertex = 54,
    kCursorPathScaleX = 55,
    kCursorPathScaleY = 56,
    kCursorText = 57,
    kCursorPatternStamp = 58,
    kCursorHandRotate = 59,
    kCursorMoveGroup = 64,
};

} // namespace kiln
