#pragma once
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "commands/TEditContext.h"
#include "engine/TChange.h"
#include "input/ICommandRecorder.h"
#include "input/TInputState.h"
#include "input/TShapeBox.h"
#include "util/CVector2.h"

namespace kiln {

class CMangaKeyState;
class CTablet;

// What a tool works with: the pointer state the input handler keeps up to
// date (TInputState), the edit context its commands run on (TEditContext),
// and the handler's small services a tool asks for by name: the keys held,
// what lies under the pointer, the rubber bands, the status read-outs, the
// shape being clicked in and the live stroke's last end. The tools see the
// handler only through this, so what they may reach is listed here.
class CToolContext : public TEditContext, public TInputState {
public:
    // Keys.
    virtual bool IsKeyboardIdle() const = 0;
    virtual bool IsModifierOnly() const = 0;
    // 0 new, 1 add (Shift alone), 2 subtract (Ctrl alone).
    virtual int SelectionCombineMode() const = 0;
    virtual const CMangaKeyState& KeyState() const = 0;

    // What lies under the pointer and what the view allows.
    virtual bool CursorInSelection() const = 0;
    virtual bool CursorInCanvas() const = 0;
    virtual bool BucketProbeOnBlack() const = 0;
    virtual bool ShapeToolUsable() const = 0;
    virtual bool TransformPreviewOn() const = 0;
    virtual bool CanPlaceText(int32_t x, int32_t y) const = 0;
    virtual bool ObjectAtPoint(int32_t x, int32_t y, int32_t& layerIndex, int32_t& objectIndex) const = 0;
    // Whether window point (sx, sy) lies within 7 pixels of document point
    // (cx, cy), with the distance found.
    virtual bool IsNearScreenPoint(double sx, double sy, double cx, double cy, double& distance) const = 0;
    // The selection tool drags the selection, and how far since the press.
    virtual bool SelectionMoving() const = 0;
    virtual double SelectionMoveX() const = 0;
    virtual double SelectionMoveY() const = 0;

    // The shapes dragged as a box or clicked in point by point.
    virtual TShapeBox ReleaseBox() const = 0;
    virtual TChange CommitClickShape() = 0;
    virtual void ClearClickPoints() = 0;

    // Rubber bands, drawn on the window over its last frame.
    virtual void DrawStraightLineBand() = 0;
    // The box from the snapped press to the snapped pointer, or (not
    // snapped) between the points themselves.
    virtual void DrawBoxBand(bool snapped) = 0;
    virtual void DrawEllipseBand() = 0;
    virtual void DrawClickShapeBand() = 0;
    virtual void DrawLineBand() = 0;

    // Status read-outs that replace the position during drags.
    virtual void ShowRangeText() = 0;
    virtual void ShowRulerText() = 0;
    virtual void ShowMoveText() = 0;

    // The pointer's move at window point (x, y), run again so a band
    // follows a click at once.
    virtual TChange MouseMove(uint8_t button, int32_t x, int32_t y) = 0;
    // One zoom step of the view at window point (x, y); a zoom drag that
    // already stepped, and the hand key that turns panning into rotation.
    virtual void ZoomStepAt(bool in, int32_t x, int32_t y) = 0;
    virtual bool ZoomDragStepped() const = 0;
    virtual bool RotateKeyActive() const = 0;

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
    CToolContext() = default;
    ~CToolContext() = default;
};

} // namespace kiln
