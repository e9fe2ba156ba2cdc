// The shortcut actions of the keys held, as the main window runs them after
// every key a page or a panel takes, and from its timer without a page.
#include "app/mainwindow/TMainForm.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/tools/TFormAlign.h"
#include "app/panels/tools/TFormControl.h"
#include "app/panels/tools/TFormToolbar.h"
#include "app/shell/AppServices.h"
#include "engine/CMangaAlign.h"
#include "engine/CMangaSystem.h"
#include "platform/Clock.h"
#include "shortcuts/TShortcutKeys.h"
#include "toolstate/CMangaControl.h"

#include <cmath>

namespace kiln {

namespace {

constexpr int8_t kActionTool0 = 0;
// Actions 0 to 29 double as toolbar button numbers, so this is both their count and the first
// number after them.
constexpr int8_t kToolActions = 30;
constexpr int8_t kActionSwapColors = 30;
constexpr int8_t kActionResetColors = 31;
constexpr int8_t kActionBeginSnap = 32;
constexpr int8_t kActionBrushPrev = 33;
constexpr int8_t kActionBrushNext = 34;
constexpr int8_t kActionBrushRedraw = 43;
// Base of a run of actions: the guide or snap mode is added to it, so mode m answers to action 44
// + m.
constexpr int8_t kActionSnap0 = 44;

} // namespace

void TMainForm::ProcessShortcutActions()
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    // A held button means a stroke or drag is under way, and its tool and snapping must not change
    // beneath it.
    if (window && window->input.buttonHeld)
        return;
    // Nor while the scene editor has the keys.
    if (const QWidget* editor = FindForm("FormObject3D"); editor && editor->isVisible())
        return;
    TMangaToolMode& tool = services.toolMode;
    TChange change;

    const bool shapeTool = tool.kind == TMangaToolMode::kSelect || tool.kind == TMangaToolMode::kFill;
    // Guides and snap modes share the same action numbers. This test and the one for the brush
    // below exclude each other, so one key never sets both.
    if (shapeTool && !system->quickMask) {
        for (int8_t guide = kGuideNone; guide <= kGuideRulerMm; ++guide) {
            if (IsShortcutPressed(int8_t(kActionSnap0 + guide))) {
                align->SetGuide(guide);
                change.toolOptions = true;
            }
        }
    }
    if (system->quickMask || tool.kind == TMangaToolMode::kBrush) {
        for (int8_t mode = kSnapNone; mode <= kSnapCurve; ++mode) {
            if (!IsShortcutPressed(int8_t(kActionSnap0 + mode)))
                continue;
            change.toolOptions = true;
            // A parallel guide whose direction is being picked stops at
            // any other mode, and at its own key again.
            const bool picking = window && align->GetSnapMode() == kSnapParallel && align->placing;
            if (mode == kSnapNone && window) {
                window->SnapOff();
            } else if (mode == kSnapParallel && window && !picking) {
                // Adding a half and taking the floor rounds to the nearest pixel on both sides of
                // zero: -0.7 becomes -1, where a plain cast after adding the half would give 0.
                const CVector2<double> at = window->input.cursorDoc;
                window->StartParallelGuide(
                    static_cast<int32_t>(std::floor(at.x + 0.5)), static_cast<int32_t>(std::floor(at.y + 0.5)));
            } else {
                if (picking)
                    align->placing = false;
                // The parallel key pressed again while picking only ends the picking and leaves
                // the mode as it is. Without a page there is nowhere to start a guide, so the
                // parallel mode is simply set.
                if (mode != kSnapParallel || !window)
                    align->SetSnapMode(mode);
            }
        }
    }
    if (IsShortcutPressed(kActionBrushRedraw)) {
        if (auto* form = qobject_cast<TFormControl*>(FindForm("FormControl")))
            form->AdvanceRedrawLevel();
        // The redraw level puts nothing into change, so the stamp at the end would be missed.
        // KeyFill, KeyPastePattern and KeyClear do nothing for 150 ms after it.
        keyActionTime = GetTickMs();
    }
    if (IsShortcutPressed(kActionResetColors)) {
        services.control->ResetColors();
        change.colour = true;
    }
    if (IsShortcutPressed(kActionSwapColors)) {
        services.control->SwapColors();
        change.colour = true;
    }
    if (IsShortcutPressed(kActionBeginSnap))
        if (auto* snapPanel = qobject_cast<TFormAlign*>(FindForm("FormAlign")))
            snapPanel->ResetGuide();
    if (IsShortcutPressed(kActionBrushPrev)) {
        if (auto* brushes = qobject_cast<TFormBrush*>(FindForm("FormBrush")))
            brushes->SelectPrevBrush();
        change.brushSize = true;
    }
    if (IsShortcutPressed(kActionBrushNext)) {
        if (auto* brushes = qobject_cast<TFormBrush*>(FindForm("FormBrush")))
            brushes->SelectNextBrush();
        change.brushSize = true;
    }
    bool toolChosen = false;
    auto* toolbar = qobject_cast<TFormToolbar*>(FindForm("FormToolbar"));
    for (int8_t button = kActionTool0; button < kToolActions; ++button) {
        if (!IsShortcutPressed(button))
            continue;
        // The toolbar panel makes the choice when it exists. Without it the tool mode is asked
        // directly, and only a button it accepts counts as chosen.
        if (toolbar) {
            toolbar->SelectTool(button, false);
            toolChosen = true;
        } else if (tool.SelectToolButton(button)) {
            toolChosen = true;
        }
    }
    if (toolChosen)
        setFocus();
    // What the actions changed is gathered first and announced once, however many keys were down.
    // A tool choice alone leaves change empty, so it neither announces here nor delays the fill,
    // paste and clear keys.
    if (!change.Empty()) {
        Announce(*this, change, window);
        keyActionTime = GetTickMs();
    }
}

} // namespace kiln
