#pragma once
#include <cstdint>

#include "engine/TChange.h"
#include "input/TCursorId.h"
#include "input/TToolTraits.h"
#include "util/CVector2.h"

namespace kiln {

class CMangaBrush;
class CMangaLayer;
class CToolContext;
struct TBrushDrawOption;
struct TStrokePoint;

// What the press found before it reached the tool.
struct TToolPress {
    uint8_t button = 0; // 0 left, 1 right, 2 middle
    int32_t x = 0; // window point
    int32_t y = 0;
    CMangaLayer* layer = nullptr; // the active layer; null for none
    bool canEdit = false; // the layer (or quick mask) may change
    bool notTransforming = false; // neither free transform nor a middle button held
    bool inCanvas = false; // the pointer lies on the canvas
    bool insideSelection = false; // the pointer lies on a selected pixel
};

// What the release found before it reached the tool.
struct TToolRelease {
    uint8_t button = 0; // the press's button: 0 left, 1 right, 2 middle
    int32_t x = 0; // window point
    int32_t y = 0;
    uint32_t colour = 0; // the foreground colour, the background one for the right button
    bool drawable = false; // the layer (or quick mask) may change
    bool mayEdit = false; // drawable, and neither free transform nor the middle button
    bool maySelect = false; // neither free transform nor the middle button
    bool guidePointDrag = false; // a point of the curve ruler was dragged
};

// What a pointer move with the button held, on a layer that may change,
// hands the tool's drag.
struct TToolDrag {
    CVector2<double> docDelta; // the move since the last one, in canvas pixels
    double screenDx = 0; // the move sideways, in window pixels
    int32_t x = 0; // the window point, and the previous one's x
    int32_t previousX = 0;
};

// The status hint a tool asks for, as message ids at three ranks (-1 none):
// under the zoom keys' hint, over it, and over the snap guides' hints.
struct TToolHint {
    int base = -1;
    int overKeys = -1;
    int overGuides = -1;
};

// How a box the tool drags is shaped: its sides kept equal, grown from the
// press as its centre, and its corners rounded at a rate.
struct TDragBoxShape {
    bool square = false;
    bool centre = false;
    bool round = false;
    double roundRate = 0.0;
};

// One tool family behind the input handler. The handler keeps what every
// tool shares and runs the steps every tool has (key modes, guides, object
// handles, the live stroke); at each point where tools differ it asks the
// current tool, which keeps its own flags: its answers to the shared steps
// in one record (Traits), its own steps as hooks. The defaults do nothing,
// so a tool overrides only the steps it takes part in.
class CInputTool {
public:
    CInputTool() = default;
    CInputTool(const CInputTool&) = delete;
    CInputTool& operator=(const CInputTool&) = delete;
    virtual ~CInputTool() = default;

    // The brush tools' press, before the object handles and the colour
    // pick see it.
    virtual TChange PressStroke(CToolContext&, const TToolPress&) { return {}; }
    // Every other tool's press, after them.
    virtual TChange Press(CToolContext&, const TToolPress&) { return {}; }
    // The hover test of a pointer move at window point (x, y), before the
    // drags.
    virtual void Hover(CToolContext&, int32_t /*x*/, int32_t /*y*/) { }
    // A pointer move with the button held (not the middle one, not in free
    // transform) on a layer that may change.
    virtual void Drag(CToolContext&, const TToolDrag&) { }
    // Every pointer move but with the middle button or in free transform,
    // held button or not, whatever the layer allows: the drags that check
    // their own state.
    virtual void Follow(CToolContext&, const TToolDrag&) { }
    // The rubber bands and read-outs of a pointer move.
    virtual void Move(CToolContext&) { }
    // The release's commit of what the drag or click made; its refresh.
    virtual TChange Release(CToolContext&, const TToolRelease&) { return {}; }
    // After the release, once the press's state is dropped, at window point
    // (x, y).
    virtual void Released(CToolContext&, int32_t /*x*/, int32_t /*y*/) { }
    // A double-click's commit or clear.
    virtual TChange DoubleClick(CToolContext&) { return {}; }
    // A brush tool's own cursor, which the stroke rules then refine; false
    // for every other tool.
    virtual bool StrokeCursor(const CToolContext&, TCursorId&) const { return false; }
    // The tool's cursor over the stroke and hand-key cursors (id).
    virtual TCursorId Cursor(const CToolContext&, TCursorId id) const { return id; }
    // The status hint, given the active layer (null for none).
    virtual TToolHint Hint(const CToolContext&, const CMangaLayer*) const { return {}; }
    // The shape of a box the tool drags, as its settings say.
    virtual TDragBoxShape BoxShape(const CToolContext&) const { return {}; }
    // What the handler's shared steps need to know of the tool in the tool
    // mode and settings of ev. Asked afresh at each step: a tool family's
    // answers follow its sub-mode, which the tool bar changes without the
    // handler hearing of it.
    virtual TToolTraits Traits(const CToolContext& ev) const;
    // A key went down: what the tool shows for it at once, before the
    // pointer moves.
    virtual void KeyPressed(CToolContext&) { }
    // The stamp's source circle at the pointer, with the source's offset.
    virtual bool ShowsSourceCircle(const CToolContext&) const { return false; }
    // The commit of a shape clicked in point by point (clicksPoints), from
    // the points clicked in so far.
    virtual void CommitClickPoints(CToolContext&) { }
    // The tool's drag moves the layer (its pending move is read out), turns
    // it or drags the selection. Such a drag outlasts a change of tool until
    // the release, which ends it (EndDrag), so the handler asks every tool.
    virtual bool MovesLayer() const { return false; }
    virtual bool TurnsLayer() const { return false; }
    virtual bool DragsSelection() const { return false; }
    virtual void EndDrag() { }
    // The live stroke outside quick mask: the rasteriser's kind for the
    // stroke's first sample, false when the sample draws nothing. The pen's
    // eraser end and Z alone erase. With no tool mode or the first command
    // the current brush draws; any other tool only erases.
    virtual bool ChooseStrokeKind(const CToolContext& ev, CMangaBrush& brush, const TStrokePoint& sample);
    // The tool's per-sample extras of the live stroke's draw option.
    virtual void LiveDrawOption(const CToolContext&, TBrushDrawOption&) const { }
    // The committed stroke of a brush of `brushType` on `layer` (null in
    // quick mask or for none) drew from the noise image, which is then
    // made afresh (the dithers, and the watercolour and air brush on a
    // 1-bit layer).
    virtual bool DrewNoise(const CToolContext& ev, const CMangaLayer* layer, uint8_t brushType) const;
    // Drops the tool's drag (ResetModes) or its whole interaction (Reset).
    virtual void ResetModes() { }
    virtual void Reset() { }

    // The live stroke's kinds: erasing (with the dot eraser for the dot
    // pen), true; erasing when Z alone is held; the current brush's own
    // kind, false without a current brush.
    static bool SetEraseKind(CMangaBrush& brush, bool dotPen);
    static bool ZErases(const CToolContext& ev, CMangaBrush& brush, bool dotPen);
    static bool SetBrushKind(const CToolContext& ev, CMangaBrush& brush);

protected:
    // The plain brush's stroke drew from the noise image.
    static bool BrushDrewNoise(const CToolContext& ev, const CMangaLayer* layer, uint8_t brushType);

protected:
    // Adds (left button) or takes back (right button) a point of a polygon,
    // line or frame being clicked in; the band follows at once.
    static TChange PressClickShape(CToolContext& ev, const TToolPress& p);
    // The released point of a shape being clicked in joins the release
    // points.
    static void ReleaseClickShape(CToolContext& ev, const TToolRelease& r);
    // A dragged box or ellipse may be committed: the left button for a
    // selection, no curve-ruler point drag, no key but modifiers, and a
    // shape the layer and view allow.
    static bool BoxCommitAllowed(const CToolContext& ev, const TToolRelease& r, bool anyButton);
    // The box or ellipse band of a dragged shape with its read-outs;
    // anyButton lets the right button drag it too; a box not snapped runs
    // between the press and the pointer themselves.
    static void MoveDragShape(CToolContext& ev, bool box, bool anyButton, bool snapped = true);
    // The band of the points clicked in so far.
    static void MoveClickShape(CToolContext& ev);
    // A button is held with no key but modifiers.
    static bool Dragging(const CToolContext& ev);
};

} // namespace kiln
