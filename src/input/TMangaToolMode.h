#pragma once
#include <array>
#include <cstdint>

namespace kiln {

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
    // Sets the record as tool-bar button 0..29 does: the kind and, unless
    // the button keeps it, that kind's sub-mode. False, nothing changed, for
    // another number.
    bool SelectToolButton(int32_t button);

    bool IsFillRect() const { return Is(kFill, fillMode, 0); }
    bool IsFillEllipse() const { return Is(kFill, fillMode, 1); }
    bool IsFillPolygon() const { return Is(kFill, fillMode, 2); }
    bool IsFillLine() const { return Is(kFill, fillMode, 3); }
    bool IsFillFrame() const { return Is(kFill, fillMode, 4); }
    bool IsBucket() const { return Is(kFill, fillMode, 5); }
    bool IsFillRectFrame() const { return Is(kFill, fillMode, 7); }
    bool IsGradation() const { return Is(kGradation, gradMode, 0); }
    // No button selects it; the input handler still tests for it.
    bool IsKind2Sub1() const { return Is(kGradation, gradMode, 1); }
    bool IsTextTool() const { return Is(kGradation, gradMode, 2); }
    bool IsPathVertex() const { return Is(kObject, objectMode, 0); }
    bool IsPathAddVertex() const { return Is(kObject, objectMode, 1); }
    bool IsPathDeleteVertex() const { return Is(kObject, objectMode, 2); }
    bool IsPathDeform() const { return Is(kObject, objectMode, 3); }
    bool IsPathWidth() const { return Is(kObject, objectMode, 4); }
    bool IsSelectRect() const { return Is(kSelect, selectMode, 0); }
    bool IsSelectEllipse() const { return Is(kSelect, selectMode, 1); }
    bool IsSelectPolygon() const { return Is(kSelect, selectMode, 2); }
    bool IsSelectLasso() const { return Is(kSelect, selectMode, 3); }
    bool IsSelectWand() const { return Is(kSelect, selectMode, 4); }
    bool IsSelectRange() const { return Is(kSelect, selectMode, 5); }
    bool IsSelectPen() const { return Is(kSelect, selectMode, 6); }
    bool IsSelectEraser() const { return Is(kSelect, selectMode, 7); }
    bool IsMove() const { return Is(kMoveLayer, moveMode, 0); }
    bool IsRotateLayer() const { return Is(kMoveLayer, moveMode, 1); }
    bool IsHand() const { return Is(kView, viewMode, 0); }
    bool IsRotateView() const { return Is(kView, viewMode, 1); }
    bool IsEyedropper() const { return Is(kView, viewMode, 2); }
    bool IsZoomIn() const { return Is(kView, viewMode, 3); }
    bool IsZoomOut() const { return Is(kView, viewMode, 4); }
    bool IsRuler() const { return Is(kView, viewMode, 5); }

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
    uint8_t* SubModeByte();
};

// One button of the tool bar, in the order of the shortcut actions 0..29.
struct TToolButton {
    const char* action; // the shortcut action's name
    uint8_t kind;
    // The sub-mode the button sets; -1 keeps the kind's remembered one.
    int8_t subMode;
};

inline constexpr int32_t kToolButtonCount = 30;
extern const std::array<TToolButton, kToolButtonCount> kToolButtons;

} // namespace kiln
