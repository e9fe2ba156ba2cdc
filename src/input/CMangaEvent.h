#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brush/CMangaBrush.h"
#include "input/CAnchorInfo.h"
#include "input/CKeySequence.h"
#include "input/TTransformHit.h"
#include "view/CNaviTarget.h"
#include "util/CVector2.h"

namespace kiln {

class CMangaControl;
class CMangaKeyState;
class CMangaUndo;
class CMangaView;
class CStrokeAnalyzer;
class CTablet;
class CViewWindow;
struct TMangaToolMode;

// The input handler of one document window: it turns the window's mouse,
// key and tablet input into tool actions on the document and keeps the
// interaction state those actions share. The attached objects (view, tool
// mode, undo store, tool state, tablet, stroke history) are owned elsewhere
// and never freed here; the key history and its key-state tests are the
// handler's own. Entry points that act on the document answer a refresh
// mask (engine/RefreshFlags.h), 0 for nothing to refresh.
class CMangaEvent : public CNaviTarget {
public:
    // Temporary key modes, from the exact set of keys held.
    enum KeyMode : uint8_t {
        kKeyNone = 0,
        kKeyHandMove = 1, // Space
        kKeyHandRotate = 2, // Nonconvert, Shift+Space, Alt+Space
        kKeyBrushSize = 3, // Ctrl+Alt
        kKeyZoomIn = 6, // Ctrl+Space
        kKeyZoomOut = 7, // Ctrl+Alt+Space
        kKeyColorPick = 8, // Alt, any tool but the stamp
        kKeyStampSource = 9, // Alt with the stamp tool
        kKeyStraightLine = 10, // Shift, pointer over the view
        kKeyLayerPick = 11, // A
    };

    CMangaEvent();
    ~CMangaEvent() override;
    CMangaEvent(const CMangaEvent&) = delete;
    CMangaEvent& operator=(const CMangaEvent&) = delete;

    void Attach(CMangaView* view, TMangaToolMode* toolMode, CMangaUndo* undo, CMangaControl* control,
        CTablet* tablet, CStrokeAnalyzer* strokeAnalyzer);
    void SetSettingsFolder(const std::string& folder) { settingsFolder = folder; }

    // Drops the current interaction; clearKeys also forgets the held keys
    // and the key mode.
    void Reset(bool clearKeys);
    void ResetModes(bool clearKeys);

    bool IsKeyboardIdle() const { return keys.IsNoKeyDown(); }
    bool IsCtrlOnly() const;
    bool IsModifierOnly() const;
    // 0 new, 1 add (Shift alone), 2 subtract (Ctrl alone).
    int SelectionCombineMode() const;

    // The key mode the held keys give, with or without the stamp tool and
    // with the pointer over the view or not.
    static uint8_t KeyModeFor(const CMangaKeyState& state, bool stampTool, bool pointerOverView);
    // Enters a key mode: entering the hand modes engages them at the window
    // point (x, y); leaving them disengages them.
    void SetKeyMode(uint8_t mode, int32_t x, int32_t y);

    // Whether a brush of `brushType` may paint: with the brush sub-mode (0)
    // onto a layer of `layerDepth` bits (1, 8, 32; 0 a vector layer), or 8
    // in quick-mask mode. Dot pen, stamp and eraser always fit; blur (5) and
    // watercolour (8) do not fit a 1-bit target. BrushFitsLayer feeds it
    // from the tool state.
    static bool BrushFits(uint8_t brushSubMode, bool quickMask, int layerDepth, uint8_t brushType);

    // The navigator's drags (CMangaEvent_Navi.cpp but the zoom): zoom times
    // (1 - steps / 100), held to the zoom steps, centred on the document
    // point (x, y); centring on a point; the end of the drag.
    CMangaView* NaviView() const override { return view; }
    void NaviScrollTo(double x, double y, bool full) override;
    void NaviZoomAt(double x, double y, int32_t steps) override;
    void NaviDragEnd() override;

    const CMangaKeyState& KeyState() const { return *keyState; }

    CMangaView* view = nullptr;
    // The document window the view's frames go to; null shows nothing.
    CViewWindow* window = nullptr;
    TMangaToolMode* toolMode = nullptr;
    CMangaUndo* undo = nullptr;
    CMangaControl* control = nullptr;
    CStrokeAnalyzer* strokeAnalyzer = nullptr;
    CTablet* tablet = nullptr;
    CMangaBrush brush;
    std::string positionText;
    std::string keyText;
    std::string hintText;
    CKeySequence keys;
    std::unique_ptr<CMangaKeyState> keyState;
    uint8_t keyMode = kKeyNone;
    bool brushSizeDrag = false;
    bool brushSizeDragMoved = false;
    int32_t brushSizeDragStartX = 0;
    bool selectionMoveDrag = false;
    bool pressSeen = false;
    bool buttonHeld = false;
    uint8_t button = 0; // 0 left, 1 right, 2 middle
    uint32_t pressTime = 0;
    bool largeDab = false;
    bool strokeStarted = false;
    uint8_t strokeKind = 0;
    bool edgeContinue = false;
    bool panKeyActive = false;
    bool rotateKeyActive = false;
    int32_t keyDragAnchorX = 0;
    int32_t keyDragAnchorY = 0;
    bool viewDragStarted = false;
    bool keyDuringStroke = false;
    bool basePointShown = false;
    int32_t pressX = 0;
    int32_t pressY = 0;
    bool zoomDragStepped = false;
    CVector2<double> moveReference;
    bool movingLayer = false;
    bool rotatingLayer = false;
    bool movingSelection = false;
    CVector2<double> lastScreen;
    CVector2<double> cursorDoc;
    CVector2<double> pressScreen;
    CVector2<double> pressDoc;
    CVector2<double> screenVelocity;
    CVector2<double> cursorSnapScreen;
    CVector2<double> cursorSnapDoc;
    CVector2<double> pressSnapScreen;
    CVector2<double> pressSnapDoc;
    uint32_t rotationResetTime = 0;
    bool swallowNextMove = false;
    CVector2<double> prevSample1;
    CVector2<double> prevSample2;
    CVector2<double> lastStrokeEnd;
    CAnchorInfo anchor;
    TTransformHit transformHit;
    std::vector<CVector2<double>> clickPoints;
    std::vector<CVector2<double>> clickScreenPoints;
    bool flushSmoothingTail = true;
    bool strokeRedrawn = false;
    int32_t stampSourceX = 0;
    int32_t stampSourceY = 0;
    int32_t stampTargetX = 0;
    int32_t stampTargetY = 0;
    bool stampAwaitTarget = false;
    std::string settingsFolder;
    bool skipNextClickPress = false;
};

} // namespace kiln
