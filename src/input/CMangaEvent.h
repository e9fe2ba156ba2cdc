#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brush/CMangaBrush.h"
#include "brush/TBrushDrawOption.h"
#include "brush/TStrokePoint.h"
#include "commands/TEditContext.h"
#include "engine/TChange.h"
#include "geometry/CStrokePoint.h"
#include "image/CImageTileFwd.h"
#include "input/CInputTools.h"
#include "input/CKeySequence.h"
#include "input/CToolContext.h"
#include "input/TInputState.h"
#include "input/ToolChange.h"
#include "util/CVector2.h"
#include "util/NRECT.h"
#include "view/CNaviTarget.h"

namespace kiln {

class CBrushStroke;
class CMangaControl;
class CMangaEngine;
class CMangaKeyState;
class CMangaUndo;
class CMangaView;
class CStrokeAnalyzer;
class CTablet;
class IBrushScriptHost;
class IGuide3DSource;
class IShortcutKeys;
class CMangaLayer;
class CViewWindow;
struct TMangaToolMode;
struct TTabletEvent;

// The window-refresh rectangle of a layer-coordinate rectangle the stroke
// drew, moved by the layer offset; when `grow`, widened to what the level
// shown needs: out to whole level pixels of step document pixels, or (step
// 0, a scaled level) by 64 pixels onto the 128 grid before the move.
NRECT StrokeRefreshRect(NRECT rect, bool grow, int32_t offsetX, int32_t offsetY, int32_t step = 0);

// The input handler of one document window: it turns the window's mouse,
// key and tablet input into tool actions on the document and keeps the
// interaction state those actions share. The attached objects (view, tool
// mode, undo store, tool state, tablet, stroke history) are owned elsewhere
// and never freed here; the key history and its key-state tests are the
// handler's own. Entry points that act on the document answer what they
// changed (engine/TChange.h), an empty record for nothing.
//
// The handler is its window's edit context: what a tool commits it hands
// to the commands as the context (document, undo store, view, tool state
// and its own live stroke), so the commands never see the handler.
//
// The handler runs the steps every tool shares (key modes, view drags,
// snap guides, object handles, the live stroke) and keeps the state they
// share (TInputState); where tools differ it hands the event to the tool
// object the tool table picks for the tool mode (InputTools.h), which keeps
// its own flags.
class CMangaEvent final : public CToolContext, public ILiveStroke, public CNaviTarget {
public:
    // A handler whose brush runs no script (NoBrushScripts).
    CMangaEvent();
    // The live stroke's program brushes run their scripts through scripts,
    // which outlives the handler.
    explicit CMangaEvent(IBrushScriptHost& scripts);
    ~CMangaEvent() override;
    CMangaEvent(const CMangaEvent&) = delete;
    CMangaEvent& operator=(const CMangaEvent&) = delete;

    void Attach(CMangaView* view, TMangaToolMode* toolMode, CMangaUndo* undo, CMangaControl* control, CTablet* tablet,
        CStrokeAnalyzer* strokeAnalyzer);
    void SetSettingsFolder(const std::string& folder) { settingsFolder = folder; }

    // Drops the current interaction; clearKeys also forgets the held keys
    // and the key mode.
    void Reset(bool clearKeys);

    bool IsCtrlOnly() const;

    // The key mode the held keys give, with Alt the current tool's own key
    // (the stamp's) or not, and with the pointer over the view or not.
    static uint8_t KeyModeFor(const CMangaKeyState& state, bool toolOwnsAlt, bool pointerOverView);
    // Enters a key mode: entering the hand modes engages them at the window
    // point (x, y); leaving them disengages them.
    void SetKeyMode(uint8_t mode, int32_t x, int32_t y);

    // Whether the current brush (the live stroke's) may paint on the active
    // layer, or the 8-bit mask in quick-mask mode, with the current tool:
    // dot pen, stamp and eraser always fit; blur and watercolour do not fit
    // a 1-bit target. False without a current brush
    // (CMangaEvent_ToolFit.cpp).
    bool BrushFitsLayer() const;

    // The navigator's drags (CMangaEvent_Navi.cpp but the zoom): zoom times
    // (1 - steps / 100), held to the zoom steps, centred on the document
    // point (x, y); centring on a point; the end of the drag.
    CMangaView* NaviView() const override { return view; }
    void NaviScrollTo(double x, double y, bool full) override;
    void NaviZoomAt(double x, double y, int32_t steps) override;
    void NaviDragEnd() override;

    // The document window's zoom steps and zoom: the view zooms about its
    // centre and shows a frame; the bars, navigator and brush size follow.
    TChange ZoomInStep();
    TChange ZoomOutStep();
    TChange SetZoom(double zoom);

    // Stroke guides (CMangaEvent_Guides.cpp).
    // Moves every point of a stroke (layer coordinates) onto the axis
    // guide.
    void ConstrainStrokeXY(CBrushStroke& stroke) const;
    // Moves one sample (layer coordinates) onto the guide of the snap
    // mode; the parallel, axis and 3D guides only once strokeRedrawn.
    void GuideSample(TStrokePoint& sample) const;
    // Sets the guide's line from the stroke's direction (kept in
    // screenVelocity) and moves the stroke onto it.
    void ChooseGuideDirection(CBrushStroke& stroke);

    // The live brush stroke (CMangaEvent_Stroke.cpp). x, y of EndStroke
    // are window points, of ContinueStroke document points.
    void ContinueStroke(TStrokePoint sample, bool force);
    bool ChooseStrokeKind(const TStrokePoint& sample) override;
    CMangaBrush& LiveBrush() override { return brush; }
    // The draw option of the live stroke (liveSample: per-sample extras of
    // the eraser, stamp and brush-tip display).
    TBrushDrawOption StrokeDrawOption(bool liveSample) const override;
    // Finishes the stroke (CMangaEvent_StrokeEnd.cpp): tail, correction,
    // undo record, snapshot, stroke history; its change names the pixels
    // it committed, and the history when the stroke history took it.
    TChange EndStroke(TStrokePoint release);
    // Ends a started stroke that cannot be committed: its pixels are taken
    // back from the pre-edit snapshot and the stroke is cleared.
    void AbandonStroke();
    // The pen tablet's reports (CMangaEvent_Tablet.cpp), at window point
    // (x, y): TabletMessage hands the report to the tablet (handled says
    // whether it took it) and then feeds it to the stroke; nothing happens
    // without an open tablet.
    TChange TabletMessage(const TTabletEvent& report, double x, double y, bool& handled);
    // Stroke samples come from the mouse although a tablet is active.
    bool UsesMouseSamples() const;

    // The release of the press's button at window point (x, y)
    // (CMangaEvent_Up.cpp; the button argument is the window's code of the
    // press): the stroke ends, the tool commits its drag or click, the view
    // drags get their full frame, and the press's state is dropped.
    TChange MouseUp(uint8_t releaseButton, int32_t x, int32_t y);
    // A double-click: a shape clicked in is committed, the lasso clears the
    // selection, the view rotation tool resets the rotation.
    TChange DoubleClick();
    // One zoom step of the view (in or out) for a zoom click or drag; the
    // zoom drag goes on from window point (x, y).
    void ZoomStepAt(bool in, int32_t x, int32_t y) override;

    // The press (CMangaEvent_Down.cpp): window point (x, y), button 0
    // left, 1 right, 2 middle.
    TChange MouseDown(uint8_t pressButton, int32_t x, int32_t y);
    // The ruler becomes the ellipse in the box of pressDoc and cursorDoc;
    // with checkSize a box of |dx| x |dy| <= 9 is refused, leaving the
    // ruler empty.
    bool MakeEllipseGuide(bool checkSize);
    // The text object under the pointer for the text tool.
    bool FindTextObjectAt(int32_t& index) const { return tools.text.TextUnderPointer(*this, index); }
    void SwallowNextMove() { swallowNextMove = true; }

    // Status texts (CMangaEvent_Status.cpp): the position and hint, and
    // the read-outs that replace the position during drags.
    void UpdateStatusText();
    // The cursor's position alone, in place of a drag's read-out.
    void ShowPositionText();
    void ShowLayerPickText();
    void ShowColorText();

    // Cursor state id (CMangaEvent_Cursor.cpp).
    uint8_t GetCursorId() const;

    // The pointer move at window point (x, y) with the code of the last
    // press (CMangaEvent_Move.cpp): coordinates, the live stroke's sample,
    // the view pan and rotation drags, the brush-size and zoom drags.
    TChange MouseMove(uint8_t button, int32_t x, int32_t y) override;

    // Keys (CMangaEvent_Keys.cpp). KeyDown and KeyUp record the key, keep
    // the key mode and run the view and undo shortcuts; a repeat or a
    // release of a key never seen going down does nothing.
    TChange KeyDown(uint16_t key);
    TChange KeyUp(uint16_t key);
    // Forgets the key history, then derives the key mode from the keys
    // held and enters it: for when no key is physically down any more.
    uint8_t ResetKeyMode();
    bool IsPanningView() const;
    bool IsRotatingView() const;
    // Turns the view to the next multiple of `step` degrees, clockwise for
    // direction 1 (the other way while mirrored).
    TChange RotateViewStep(uint8_t direction, int step);
    // The 50 ms poll of the active document; nothing to do.
    TChange TimerPoll();

    // The tool objects, one per tool family.
    CInputTools& Tools() { return tools; }
    const CInputTools& Tools() const { return tools; }

    // The free-transform box (CMangaEvent_Transform.cpp).
    // What of the box lies under window point (x, y), written into hit and
    // answered: 0 a handle (the nearest, the lower number on a tie), 1
    // inside, 2 outside.
    int32_t HitTestTransformHandles(int32_t x, int32_t y, TTransformHit& hit) const;

    // The services the document window hands the handler, neither owned:
    // the 3D objects the 3D guide lists (null finds none) and the shortcut
    // table the view and undo keys are looked up in (none runs while null).
    void SetGuide3DSource(IGuide3DSource* source) { guide3DSource = source; }
    void SetShortcuts(const IShortcutKeys* table) { shortcuts = table; }
    IGuide3DSource* Guide3DSource() const { return guide3DSource; }
    const IShortcutKeys* Shortcuts() const { return shortcuts; }

    // The status bar's texts: the position (or a drag's read-out), the keys
    // that hold a stroke back, the hint.
    const std::string& PositionText() const { return positionText; }
    const std::string& KeyText() const { return keyText; }
    const std::string& HintText() const { return hintText; }

    // The hand key's pan is engaged (RotateKeyActive: its turn), from the
    // window point where it engaged; a view drag showed quick frames and
    // owes the full one.
    bool PanKeyActive() const { return panKeyActive; }
    CVector2<int32_t> KeyDragAnchor() const { return { keyDragAnchorX, keyDragAnchorY }; }
    bool ViewDragStarted() const { return viewDragStarted; }

    // A press reached the handler (even one it refused), and the window
    // point of the last press it took, the anchor of the zoom drag.
    bool PressSeen() const { return pressSeen; }
    CVector2<int32_t> PressPoint() const { return { pressX, pressY }; }
    // The window point of the last press or move: the next move's delta
    // counts from it, and the hand keys engage there.
    const CVector2<double>& LastScreen() const { return lastScreen; }
    // The key history the key modes and key tests read.
    const CKeySequence& Keys() const { return keys; }
    // A live stroke runs: it started and has not ended or been taken back.
    bool StrokeStarted() const { return strokeStarted; }
    // What the end of a stroke whose brush script ran out of its budget
    // says, once.
    static std::string ScriptStoppedText(const std::string& brushName);
    // A dab of the stroke covered 256 pixels or more across (a program
    // brush then takes mouse samples); the crosshair of a base-point brush
    // is shown (Ctrl held alone); the steadied window points of the last
    // samples, the newest first (i 0 or 1).
    bool LargeDab() const { return largeDab; }
    bool ScriptCrosshairShown() const { return scriptCrosshair; }
    const CVector2<double>& PreviousSample(size_t i) const { return i == 0 ? prevSample1 : prevSample2; }
    // A tablet stroke's end flushes the smoothing window with samples
    // extrapolated at no pressure.
    static constexpr bool kFlushSmoothingTail = true;

private:
    // The press as the handler alone keeps it: seen (until a reset), its
    // time (a long stroke's correction shows the wait cursor), its window
    // point (moved along by each zoom step of a zoom drag), and a double
    // click that ended a shape (the press it sends next is not a point).
    // No tool reads these, nor the pointer's last window point.
    bool pressSeen = false;
    uint32_t pressTime = 0;
    int32_t pressX = 0;
    int32_t pressY = 0;
    bool skipNextClickPress = false;
    CVector2<double> lastScreen;

    // The brush-size drag Ctrl+Alt runs with every stroke tool (the keys
    // held are the tool context's): its last window x and whether it moved
    // sideways (a click without a move gives the brush its own size back).
    bool brushSizeDrag = false;
    bool brushSizeDragMoved = false;
    int32_t brushSizeDragStartX = 0;

    // The live stroke, which every brush tool and the quick mask draw
    // (CMangaEvent_Stroke.cpp, CMangaEvent_StrokeEnd.cpp): it runs; an
    // opaque edge brush keeps its coverage for the next stroke while Ctrl
    // is held; a key went down while it ran (its release owes the full
    // frame); it was redrawn onto the guide its direction chose.
    CMangaBrush brush;
    bool strokeStarted = false;
    bool edgeContinue = false;
    bool keyDuringStroke = false;
    bool strokeRedrawn = false;
    // The stroke's script ran out of its budget: its brush is stopped
    // (CMangaControl) and the stroke's end owes the message.
    bool scriptStopNotice = false;
    // The live stroke's brush is a program brush whose script is stopped.
    bool StrokeScriptStopped() const;
    void TellScriptStopped();

    void ResetModes(bool clearKeys);
    // Stroke guides (CMangaEvent_Guides.cpp), in document coordinates with
    // pressDoc as the anchor.
    CVector2<double> GuideParallel(double x, double y) const;
    CVector2<double> GuideXY(double x, double y) const;
    CVector2<double> Guide3D(double x, double y) const;
    // The end of a stroke on a vector layer (CMangaEvent_StrokeEnd.cpp).
    void CommitStrokePath();
    // The live stroke's state behind the accessors above.
    bool largeDab = false;
    bool scriptCrosshair = false;
    CVector2<double> prevSample1;
    CVector2<double> prevSample2;
    // The services above.
    IGuide3DSource* guide3DSource = nullptr;
    const IShortcutKeys* shortcuts = nullptr;
    // The status bar's texts.
    std::string keyText;
    std::string hintText;
    // The drags the key modes run with every tool: the hand keys' pan (its
    // turn is the tool context's) with their anchor, the quick frames of a view drag, the
    // pause after a rotation reset, and the move a double-click swallows.
    bool panKeyActive = false;
    int32_t keyDragAnchorX = 0;
    int32_t keyDragAnchorY = 0;
    bool viewDragStarted = false;
    uint32_t rotationResetTime = 0;
    bool swallowNextMove = false;
    // The turn a rotate-and-scale drag of the curve ruler has made so far.
    double curveTurn = 0.0;

    // What the handler keeps for itself: the stroke history, the settings
    // folder, the points of a stroke on a vector layer (document coordinates) and the
    // curve ruler's pick lock as the last placing left it (Esc goes back to
    // it).
    CStrokeAnalyzer* strokeAnalyzer = nullptr;
    std::string settingsFolder;
    std::vector<CStrokePoint> strokePath;
    bool pickLockKept = false;

    // Steps of the entry points above that only the handler's own sources
    // take.
    // Moves every point of a stroke (layer coordinates) onto the Guide().
    void ConstrainStrokeParallel(CBrushStroke& stroke) const;
    void ConstrainStroke3D(CBrushStroke& stroke) const;
    // The curve guide's points in document coordinates.
    std::vector<CVector2<double>> CurveGuideDocPoints() const;
    // The active layer's offset; (0, 0) in quick-mask mode or without one.
    CVector2<double> StrokeOffset() const;
    // The live stroke's steps (CMangaEvent_Stroke.cpp): a sample at a
    // window point, the redraw of the whole stroke, the stroke's options.
    void AddStrokeSample(uint8_t button, double x, double y, bool force);
    void RedrawStroke();
    void SetStrokeOptions();
    // Adds the pen's sample at window point (x, y), or ends the stroke
    // when the pen has left the surface.
    TChange AddTabletSample(double x, double y);
    // A tablet is attached, open and its pen in proximity.
    bool TabletActive() const;
    // The curve ruler's point under the pointer with Ctrl held, or -1.
    int32_t FindCurveGuidePoint() const;
    // The drawn curve's point within 100 window pixels of the pointer
    // (nearest), or -1; distance gets the distance found.
    int32_t FindNearCurveGuide(double& distance) const;
    // The active selection's value at the pointer: 255 without a
    // selection, 0 over a missing tile or outside.
    uint8_t SelectionValueAtCursor() const;
    // The base point's cross of a program brush (CMangaEvent_Bands.cpp).
    void DrawBasePointCross();
    // The brush-size circle at the pointer, or none.
    void ShowBrushCircle();
    // The rubber bands and read-outs a move shows for the current tool.
    void DrawMoveBands();
    // A move's sample for the live stroke, smoothed at low zoom.
    void FeedMoveSample(int32_t x, int32_t y);
    // Derives the key mode from the keys held and enters it.
    uint8_t UpdateKeyMode();
    // No layer, pixel, layer-rotation or selection move drag runs.
    bool NoMoveDrag() const;
    // The full frame after a pan, rotation or zoom drag.
    void EndViewDrag();
    // The press on the box: a handle scales, inside moves, outside turns.
    void PressTransformBox(int32_t x, int32_t y);
    // A move in free-transform mode with Space not held: the hover test
    // when no drag runs, the running drag, the move read-out; false (nothing
    // done) outside that mode.
    bool FollowTransformBox(int32_t x, int32_t y, int32_t previousX, int32_t previousY);

    // The window position of a document point as the curve ruler uses it.
    CVector2<double> RulerScreenPoint(double x, double y) const;
    // Is the tool a brush-family stroke tool (kind 0 or quick mask)?
    bool StrokeToolActive() const;
    bool IsShortcutHeld(int action) const;
    // Brings the active layer's (or the quick mask's) caches up to date
    // over a layer-coordinate area the stroke changed, and redraws it.
    void RefreshStrokeArea(const NRECT& area);
    // Whether the stroke's layer may be drawn on now.
    bool StrokeLayerEditable() const;
    // The pointer's move from the previous window point to doc, in canvas
    // pixels.
    CVector2<double> ScreenDeltaToDoc(int32_t previousX, int32_t previousY, const CVector2<double>& doc) const;
    // The snap guides under a move (CMangaEvent_GuideDrag.cpp), true when
    // the move ends there: placing the current guide with the pointer
    // (keys idle or Ctrl alone), and the curve ruler's move-all, move-one
    // and rotate-and-scale drags from the previous window point.
    bool PlaceGuide();
    // The 3D guide: the scene object under the pointer becomes its scene's
    // current object; false when there is none or it already is.
    bool PickSceneObject();
    // The radial guide is being placed: every key redraws it.
    bool RadialPlacing() const { return Guide().placing && Guide().snapMode == kSnapRadial; }
    bool DragCurveGuide(int32_t x, int32_t y, int32_t previousX, int32_t previousY);
    // Applies the running box drag from the previous window point to (x,
    // y); false when nothing changed.
    bool DragTransformBox(int32_t x, int32_t y, int32_t previousX, int32_t previousY);
    // Refreshes a layer-coordinate rectangle of the view; Classic and
    // Always first grow it by 64 pixels onto the 128 grid (Classic only in
    // the classic display, whose scaled levels line up on that grid).
    enum class GridAlign : uint8_t { None, Classic, Always };
    void RedrawDocRect(NRECT rect, GridAlign align);
    template <typename Apply> void ConstrainStroke(CBrushStroke& stroke, Apply apply) const;
    // A window point of the live stroke, averaged with the previous ones
    // when it moved little at low zoom (two with mouse samples once the
    // stroke has a point, three with tablet samples once it has two); it
    // becomes the newest previous point.
    CVector2<double> SteadySample(CVector2<double> p, bool mouseSamples);
};

} // namespace kiln
