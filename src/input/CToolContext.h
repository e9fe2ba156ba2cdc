#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "commands/TEditContext.h"
#include "engine/TChange.h"
#include "input/CInputTools.h"
#include "input/CKeySequence.h"
#include "input/CVectorTools.h"
#include "input/ICommandRecorder.h"
#include "input/TInputState.h"
#include "input/TShapeBox.h"
#include "util/CVector2.h"

namespace kiln {

class CMangaKeyState;
class CTablet;

// What a tool works with: the pointer state the input handler keeps up to
// date (TInputState), the edit context its commands run on (TEditContext),
// the keys held, the tool objects, and the small services a tool asks for by
// name: what lies under the pointer, the rubber bands, the status read-outs,
// the shape being clicked in and the live stroke's last end. All but the
// pointer's move and the zoom step (the handler's own, which a tool runs
// again) are answered here. The tools see the handler only through this, so
// what they may reach is listed here.
class CToolContext : public TEditContext, public TInputState {
public:
    // Keys.
    bool IsKeyboardIdle() const { return keys.IsNoKeyDown(); }
    bool IsModifierOnly() const;
    // 0 new, 1 add (Shift alone), 2 subtract (Ctrl alone).
    int SelectionCombineMode() const;
    const CMangaKeyState& KeyState() const { return *keyState; }

    // What lies under the pointer and what the view allows.
    // The pointer lies on a set pixel of a selection that exists.
    bool CursorInSelection() const;
    // The pointer (cursorDoc) lies on the canvas.
    bool CursorInCanvas() const;
    // The bucket's protection is on and the rendered colour under the
    // pointer, on the canvas, is black.
    bool BucketProbeOnBlack() const;
    // False without an active layer, and for the rectangle, ellipse and
    // rectangle-frame shapes on a vector layer in a turned or mirrored view
    // (CMangaEvent_ToolFit.cpp).
    bool ShapeToolUsable() const;
    // Free-transform mode runs (the view's transform preview is on).
    bool TransformPreviewOn() const;
    // The text tool could start a text at document pixel (x, y)
    // (CMangaEvent_Cursor.cpp).
    bool CanPlaceText(int32_t x, int32_t y) const;
    // The topmost object whose last drawn outline holds window point
    // (x, y): layers from the top, objects from the last
    // (CMangaEvent_Anchor.cpp).
    bool ObjectAtPoint(int32_t x, int32_t y, int32_t& layerIndex, int32_t& objectIndex) const;
    // Whether window point (sx, sy) lies within 7 pixels of document point
    // (cx, cy), with the distance found (CMangaEvent_Transform.cpp).
    bool IsNearScreenPoint(double sx, double sy, double cx, double cy, double& distance) const;
    // The selection tool drags the selection, and how far the pointer has
    // moved on the canvas since the press (0 when it does not).
    bool SelectionMoving() const { return tools.Any(&CInputTool::DragsSelection); }
    double SelectionMoveX() const { return SelectionMoving() ? cursorDoc.x - pressDoc.x : 0.0; }
    double SelectionMoveY() const { return SelectionMoving() ? cursorDoc.y - pressDoc.y : 0.0; }

    // The shapes dragged as a box or clicked in point by point
    // (CMangaEvent_Up.cpp). The box a released box or ellipse drag commits
    // (document pixels), with the tool's square and from-centre options; in
    // a turned view the on-screen box centred under the band's centre.
    TShapeBox ReleaseBox() const;
    // Commits the points of the polygon, line or frame fill, or of the
    // polygon or lasso selection, with the foreground colour; empty for no
    // points.
    TChange CommitClickShape();
    // Empties the points of a shape being clicked in, with their window
    // and release points.
    void ClearClickPoints();

    // Rubber bands, drawn on the window over its last frame
    // (CMangaEvent_Bands.cpp): the straight stroke from the last one's end.
    void DrawStraightLineBand();
    // The box from the snapped press to the snapped pointer, or (not
    // snapped) between the points themselves.
    void DrawBoxBand(bool snapped);
    void DrawEllipseBand();
    void DrawClickShapeBand();
    void DrawLineBand();

    // Status read-outs that replace the position during drags
    // (CMangaEvent_Status.cpp): the box's corners and size, the ruler's
    // ends, length and angle, and how far a drag has moved.
    void ShowRangeText();
    void ShowRulerText();
    void ShowMoveText();

    // The pointer's move at window point (x, y), run again so a band
    // follows a click at once.
    virtual TChange MouseMove(uint8_t button, int32_t x, int32_t y) = 0;
    // One zoom step of the view at window point (x, y); a zoom drag that
    // already stepped, and the hand key that turns panning into rotation.
    virtual void ZoomStepAt(bool in, int32_t x, int32_t y) = 0;
    bool ZoomDragStepped() const { return zoomDragStepped; }
    bool RotateKeyActive() const { return rotateKeyActive; }

    // Runs an edit command (commands/Edit*.h) on this context with the
    // arguments after the context, and answers its change (empty for a
    // command that answers none). With a recorder the recorder takes the
    // call in place of the command.
    template <typename R, typename... P, typename... A> TChange Run(R (*command)(TEditContext&, P...), A&&... args)
    {
        if (recorder) {
            std::tuple<P...> arguments(std::forward<A>(args)...);
            return recorder->Record({ reinterpret_cast<void (*)()>(command), &arguments });
        }
        if constexpr (std::is_void_v<R>) {
            command(*this, std::forward<A>(args)...);
            return {};
        } else {
            return command(*this, std::forward<A>(args)...);
        }
    }

    // Takes the edit commands in their place; null runs them (not owned).
    ICommandRecorder* recorder = nullptr;
    // The pen tablet; null for none (not owned).
    CTablet* tablet = nullptr;
    // Where the last stroke ended (document point): a Shift click draws a
    // straight stroke on from there.
    CVector2<double> lastStrokeEnd;

protected:
    CToolContext();
    ~CToolContext();

    // The keys held, as the key-combination tests read them.
    CKeySequence keys;
    std::unique_ptr<CMangaKeyState> keyState;
    // The tool objects, one per tool family, and the object tool's helper.
    CInputTools tools;
    CVectorTools vectorTools;
    // The tool object of the current tool mode.
    CInputTool& CurrentTool() { return tools.For(toolMode); }
    const CInputTool& CurrentTool() const { return tools.For(toolMode); }
    // Whether a fill or selection box being dragged keeps its sides equal
    // and grows from its centre, as the current tool's settings say
    // (CMangaEvent_Bands.cpp).
    void BoxDragModes(bool& square, bool& centre) const;
    // The status bar's position text, or a drag's read-out in its place.
    std::string positionText;
    // The zoom drag took its first step; the hand key's pan turns the view.
    bool zoomDragStepped = false;
    bool rotateKeyActive = false;
};

} // namespace kiln
