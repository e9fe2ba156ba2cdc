#pragma once
#include <array>
#include <cstdint>

namespace kiln {

// The sub-modes of each tool kind, as the tool bar's buttons set them.
enum TBrushSubMode : uint8_t {
    kBrushSub = 0, // the brush
    kDotPenSub = 1, // the dot pen
    kStampSub = 2, // the clone or pattern stamp
    kEraserSub = 3,
};
enum TFillSubMode : uint8_t {
    kFillRectSub = 0,
    kFillEllipseSub = 1,
    kFillPolygonSub = 2,
    kFillLineSub = 3,
    kFillFrameSub = 4,
    kBucketSub = 5,
    kFillRectFrameSub = 7,
};
enum TGradationSubMode : uint8_t {
    kGradationSub = 0,
    kGradationSub1 = 1, // no button selects it
    kTextSub = 2,
};
enum TObjectSubMode : uint8_t {
    kPathVertexSub = 0,
    kPathAddVertexSub = 1,
    kPathDeleteVertexSub = 2,
    kPathDeformSub = 3,
    kPathWidthSub = 4,
};
enum TSelectSubMode : uint8_t {
    kSelectRectSub = 0,
    kSelectEllipseSub = 1,
    kSelectPolygonSub = 2,
    kSelectLassoSub = 3,
    kSelectWandSub = 4,
    kSelectRangeSub = 5,
    kSelectPenSub = 6,
    kSelectEraserSub = 7,
};
enum TMoveSubMode : uint8_t {
    kMoveSub = 0,
    kRotateLayerSub = 1,
};
enum TViewSubMode : uint8_t {
    kHandSub = 0,
    kRotateViewSub = 1,
    kEyedropperSub = 2,
    kZoomInSub = 3,
    kZoomOutSub = 4,
    kRulerSub = 5,
};

// The current tool: a kind, the sub-mode each kind last had, and the
// command number of kind 10. The main window holds one and every document
// window's input handler reads it. Each kind keeps its sub-mode while
// another kind is current, so going back to a kind finds its last tool. The
// cleared record (all zero) is the brush tool.
struct TMangaToolMode {
    enum Kind : uint8_t {
        kBrush = 0,
        kFill = 1,
        kGradation = 2,
        kObject = 3,
        kSelect = 4,
        kMoveLayer = 5,
        kView = 6,
        kCommand = 10,
    };

    uint8_t kind = kBrush;
    // Sub-mode bytes, in the order of kinds 0, 1, 2, 4, 3, 5, 6.
    uint8_t brushMode = 0;
    uint8_t fillMode = 0;
    uint8_t gradMode = 0;
    uint8_t selectMode = 0;
    uint8_t objectMode = 0;
    uint8_t moveMode = 0;
    uint8_t viewMode = 0;
    int32_t commandId = 0;

    void Clear() { *this = TMangaToolMode {}; }
    void Assign(const TMangaToolMode& other) { *this = other; }

    // The sub-mode byte of the current kind; kinds other than 0..6 have none
    // and are left alone.
    void SetSubMode(uint8_t value);
    // The sub-mode byte of the current kind; 0 for kinds without one.
    uint8_t SubMode() const;
    // Sets the record as tool-bar button 0..29 does: the kind and, unless
    // the button keeps it, that kind's sub-mode. False, nothing changed, for
    // another number.
    bool SelectToolButton(int32_t button);

    bool IsPaint() const { return Is(kBrush, brushMode, kBrushSub); }
    bool IsDotPen() const { return Is(kBrush, brushMode, kDotPenSub); }
    bool IsStamp() const { return Is(kBrush, brushMode, kStampSub); }
    bool IsEraser() const { return Is(kBrush, brushMode, kEraserSub); }
    bool IsFillRect() const { return Is(kFill, fillMode, kFillRectSub); }
    bool IsFillEllipse() const { return Is(kFill, fillMode, kFillEllipseSub); }
    bool IsFillPolygon() const { return Is(kFill, fillMode, kFillPolygonSub); }
    bool IsFillLine() const { return Is(kFill, fillMode, kFillLineSub); }
    bool IsFillFrame() const { return Is(kFill, fillMode, kFillFrameSub); }
    bool IsBucket() const { return Is(kFill, fillMode, kBucketSub); }
    bool IsFillRectFrame() const { return Is(kFill, fillMode, kFillRectFrameSub); }
    bool IsGradation() const { return Is(kGradation, gradMode, kGradationSub); }
    // No button selects it; the input handler still tests for it.
    bool IsKind2Sub1() const { return Is(kGradation, gradMode, kGradationSub1); }
    bool IsTextTool() const { return Is(kGradation, gradMode, kTextSub); }
    bool IsPathVertex() const { return Is(kObject, objectMode, kPathVertexSub); }
    bool IsPathAddVertex() const { return Is(kObject, objectMode, kPathAddVertexSub); }
    bool IsPathDeleteVertex() const { return Is(kObject, objectMode, kPathDeleteVertexSub); }
    bool IsPathDeform() const { return Is(kObject, objectMode, kPathDeformSub); }
    bool IsPathWidth() const { return Is(kObject, objectMode, kPathWidthSub); }
    bool IsSelectRect() const { return Is(kSelect, selectMode, kSelectRectSub); }
    bool IsSelectEllipse() const { return Is(kSelect, selectMode, kSelectEllipseSub); }
    bool IsSelectPolygon() const { return Is(kSelect, selectMode, kSelectPolygonSub); }
    bool IsSelectLasso() const { return Is(kSelect, selectMode, kSelectLassoSub); }
    bool IsSelectWand() const { return Is(kSelect, selectMode, kSelectWandSub); }
    bool IsSelectRange() const { return Is(kSelect, selectMode, kSelectRangeSub); }
    bool IsSelectPen() const { return Is(kSelect, selectMode, kSelectPenSub); }
    bool IsSelectEraser() const { return Is(kSelect, selectMode, kSelectEraserSub); }
    bool IsMove() const { return Is(kMoveLayer, moveMode, kMoveSub); }
    bool IsRotateLayer() const { return Is(kMoveLayer, moveMode, kRotateLayerSub); }
    bool IsHand() const { return Is(kView, viewMode, kHandSub); }
    bool IsRotateView() const { return Is(kView, viewMode, kRotateViewSub); }
    bool IsEyedropper() const { return Is(kView, viewMode, kEyedropperSub); }
    bool IsZoomIn() const { return Is(kView, viewMode, kZoomInSub); }
    bool IsZoomOut() const { return Is(kView, viewMode, kZoomOutSub); }
    bool IsRuler() const { return Is(kView, viewMode, kRulerSub); }

    bool IsCommand(int32_t id) const { return kind == kCommand && commandId == id; }
    // Shapes entered point by point: polygon fill, polygon selection, line,
    // frame.
    bool IsClickShape() const { return IsFillPolygon() || IsSelectPolygon() || IsFillLine() || IsFillFrame(); }
    // Shapes entered by dragging a box.
    bool IsDragShape() const { return IsSelectRect() || IsSelectEllipse() || IsFillRect() || IsFillEllipse(); }
    // Tools that change the layer (the locked-layer hint shows for them).
    bool EditsLayer() const { return kind <= kObject || kind == kMoveLayer; }

private:
    bool Is(uint8_t k, uint8_t subMode, uint8_t value) const { return kind == k && subMode == value; }
};

// One button of the tool bar, in the order of the shortcut actions 0..29.
struct TToolButton {
    const char* action; // the shortcut action's name
    uint8_t kind;
    // The sub-mode the button sets; -1 keeps the kind's remembered one.
    int8_t subMode;
    const char* icon; // the picture's name among the tool icons
    int16_t message; // the tool's name in the message catalogue
};

inline constexpr int32_t kToolButtonCount = 30;
extern const std::array<TToolButton, kToolButtonCount> kToolButtons;

// The button whose kind and sub-mode the record has (the object button
// whatever its sub-mode); -1 when none has, as for the command kind.
int32_t FindToolButton(const TMangaToolMode& mode);

} // namespace kiln
