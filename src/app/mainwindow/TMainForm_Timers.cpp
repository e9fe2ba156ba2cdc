// What runs without a window message of its own: the main window's 50 ms
// watch, 100 ms tablet and adaptive ants timers, the key actions they
// poll, and the key forwarding every panel calls.
#include "app/mainwindow/TMainForm.h"

#include "app/document/TMDIChild.h"
#include "app/files/DesktopCapture.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/panels/brushes/TFormBrush.h"
#include "app/panels/layers/LayerPreview.h"
#include "app/panels/objects/TFormObject.h"
#include "app/panels/tools/TFormControl.h"
#include "app/shell/PanelInput.h"
#include "app/shell/WindowCalls.h"
#include "commands/EditFillSelected.h"
#include "dialogs/TFloatingPanel.h"
#include "dialogs/TFormDither.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSelect.h"
#include "engine/CMangaSystem.h"
#include "input/CMangaKeyState.h"
#include "platform/CTablet.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "platform/ProgressWindow.h"
#include "platform_qt/CBitmapWindow.h"
#include "toolstate/TMangaToolMode.h"
#include "view/CMangaViewInfo.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMdiArea>
#include <QTimer>
#include <cmath>

namespace kiln {

namespace {

constexpr uint32_t kKeyActionMs = 150;
constexpr uint32_t kPanelToggleMs = 300;
constexpr uint32_t kHistogramQuietMs = 5000;
constexpr uint32_t kThumbnailQuietMs = 1000;
constexpr uint32_t kVectorThumbnailQuietMs = 3000;
constexpr uint32_t kStatusClearMs = 10000;
constexpr uint32_t kSelectionQuietMs = 5000;
constexpr int32_t kAutoScrollStep = 40;

// The ten panels Tab hides, in the order of their hide flags.
constexpr const char* kTabPanels[TMainForm::kTabPanelCount] = {
    "FormNavi",
    "FormLayer",
    "FormObject",
    "FormBrush",
    "FormBrushControl",
    "FormColor",
    "FormPalette",
    "FormToolbar",
    "FormControl",
    "FormAlign",
};

// The panels whose activity counts as the program's own besides the main
// and document windows.
constexpr const char* kOwnPanels[] = {
    "FormNavi",
    "FormLayer",
    "FormObject",
    "FormObjectFiller",
    "FormBrush",
    "FormBrushControl",
    "FormToolbar",
    "FormAlign",
    "FormColor",
    "FormPalette",
};

// The window change of the watch timer: the panels follow the document
// now active, or its absence.
void FollowActiveWindow(TMainForm& main, TMDIChild* window)
{
    const WaitCursorScope wait;
    if (window) {
        window->activationTime = GetTickMs();
        window->input.Reset(true);
        window->FormResize();
        if (auto* dither = qobject_cast<TFormDither*>(main.FindForm("FormDither")); dither && window->engine)
            dither->ApplyStyle(*window->engine, false);
    }
    Announce(main, ChangeOf(&TChange::activeDocument), window);
    main.SetStatusText(0, QString());
    main.SetStatusText(1, QString());
}

} // namespace

bool TMainForm::IsOwnWindowActive() const
{
    const QWidget* active = QApplication::activeWindow();
    if (!active)
        return false;
    if (active == this)
        return true;
    for (const char* name : kOwnPanels)
        if (active == FindForm(name))
            return true;
    return false;
}

void TMainForm::TimerWatchTimer()
{
    // The command keys (Tab, Insert, Delete and the shortcut actions) run
    // from their key events, once per press (see ForwardKeyDown and
    // TMainForm_Menu.cpp): a poll here would miss a tap between two ticks
    // and repeat a held key.
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (window) {
        if (!window->ready || !window->engine || window->engine->busy)
            return;
        Announce(*this, window->input.TimerPoll(), window);
    }
    if (watchedWindow != window) {
        FollowActiveWindow(*this, window);
        watchedWindow = window;
    }
    if (!window)
        return;
    CMangaEngine& engine = *window->engine;
    CMangaLayer* layer = engine.GetActiveLayer();
    if (!layer)
        return;
    const uint32_t age = GetTickMs() - layer->GetChangeTime();
    const bool held = window->input.buttonHeld;
    const bool quiet = !IsEngineBusy(engine.system) && !held;
    if (age > kHistogramQuietMs && layer->IsChanged() && quiet) {
        const WaitCursorScope wait;
        const uint32_t start = GetTickMs();
        layer->UpdateHistogram();
        const uint32_t ms = GetTickMs() - start;
        emit requests.memoryUseChanged();
        emit requests.histogramUpdated();
        if (layer->kind == TLayerKind::Bits8 || layer->kind == TLayerKind::Bits32)
            emit requests.histogramStatus(QStringLiteral("Histogram updated (%1 [ms])").arg(ms));
    }
    if (age > kStatusClearMs && !layer->IsChanged() && !held)
        emit requests.histogramStatus(QString());
    // The navigator's thumbnail catches up once drawing has paused; a
    // vector layer's render costs more, so it waits longer.
    if (age > (layer->IsVector() ? kVectorThumbnailQuietMs : kThumbnailQuietMs) && quiet)
        emit requests.rebuildThumbnail();
    CMangaSelect* selection = engine.GetActiveSelection();
    if (!selection)
        return;
    if (GetTickMs() - selection->GetChangeTime() > kSelectionQuietMs && selection->IsChanged() && quiet) {
        const WaitCursorScope wait;
        selection->SetChanged(false);
        emit requests.memoryUseChanged();
    }
}

void TMainForm::TogglePanels()
{
    const uint32_t now = GetTickMs();
    if (now - panelToggleTime < kPanelToggleMs)
        return;
    const WaitCursorScope wait;
    for (int i = 0; i < kTabPanelCount; ++i) {
        QWidget* panel = FindForm(kTabPanels[i]);
        if (!panel)
            continue;
        if (panelsShown) {
            panelHidden[size_t(i)] = settings.hidePanel[size_t(i)] && panel->isVisible();
            if (panelHidden[size_t(i)])
                panel->hide();
        } else if (auto* floating = qobject_cast<TFloatingPanel*>(panel)) {
            floating->ShowRemembered();
            panelHidden[size_t(i)] = false;
        } else if (panelHidden[size_t(i)]) {
            // Every panel of the list is a floating panel with its own
            // visible setting; a window of another kind (a test's stand-in)
            // comes back as it was hidden.
            panel->show();
            panelHidden[size_t(i)] = false;
        }
    }
    activateWindow();
    raise();
    panelsShown = !panelsShown;
    panelToggleTime = now;
}

void TMainForm::KeyFill()
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window || GetTickMs() - keyActionTime < kKeyActionMs)
        return;
    const WaitCursorScope wait;
    Announce(*this, EditFillSelectedFore(window->input), window);
    keyActionTime = GetTickMs();
}

void TMainForm::KeyPastePattern()
{
    if (!ActiveDocumentWindow(*this) || GetTickMs() - keyActionTime < kKeyActionMs)
        return;
    if (auto* brush = qobject_cast<TFormBrush*>(FindForm("FormBrush")))
        brush->PastePattern();
    keyActionTime = GetTickMs();
}

void TMainForm::KeyClear()
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window || GetTickMs() - keyActionTime < kKeyActionMs)
        return;
    const WaitCursorScope wait;
    const CMangaLayer* layer = window->engine ? window->engine->GetActiveLayer() : nullptr;
    if (layer && layer->IsVector()) {
        if (auto* objects = qobject_cast<TFormObject*>(FindForm("FormObject")))
            objects->ObjectDeleteItemClick();
    } else {
        Announce(*this, EditClearSelected(window->input), window);
    }
    keyActionTime = GetTickMs();
}

void TMainForm::TimerTabletTimer()
{
    emit requests.pointerLeaveCheck();
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window || !window->engine)
        return;
    window->TrackPointerInside();
    const CMangaEvent& input = window->input;
    const TMangaToolMode* tool = input.toolMode;
    if (!tool || window->IsTransformOpen() || window->pointerInside)
        return;
    const bool dragShape = tool->IsDragShape() && input.buttonHeld && input.KeyState().IsModifierOnly();
    const bool clickShape = tool->IsClickShape() && input.IsKeyboardIdle() && !input.clickPoints.empty();
    if (!dragShape && !clickShape)
        return;
    // The view follows a shape drawn out of it, 40 screen pixels a tick.
    const QPoint p = window->Canvas->mapFromGlobal(QCursor::pos());
    const int32_t dx = p.x() <= 0 ? -kAutoScrollStep : p.x() >= window->Canvas->width() ? kAutoScrollStep : 0;
    const int32_t dy = p.y() <= 0 ? -kAutoScrollStep : p.y() >= window->Canvas->height() ? kAutoScrollStep : 0;
    window->view.Info().ScrollByScreenDelta(-dx, -dy);
    window->view.UpdateLayout(true, false, -1);
    window->view.Redraw(window->ViewWindow(), true, false, false);
    Announce(*this, ChangeOf(&TChange::view), window);
}

void TMainForm::TimerAntTimer()
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window || !window->engine)
        return;
    CMangaEvent& input = window->input;
    const ProgressWindow* progress = GetProgressWindow();
    if (input.StrokeStarted() || window->engine->busy || input.IsPanningView() || input.IsRotatingView()
        || (progress && progress->IsProgressVisible()))
        return;
    const uint32_t start = GetTickMs();
    const auto x = static_cast<int32_t>(std::floor(input.SelectionMoveX() + 0.5));
    const auto y = static_cast<int32_t>(std::floor(input.SelectionMoveY() + 0.5));
    window->view.DrawAnts(
        window->ViewWindow(), static_cast<uint8_t>(antPhase), x, y, input.movingSelection, IsLayerPreviewShown(this));
    ++antPhase;
    // Slow ants draw less often.
    const uint32_t ms = GetTickMs() - start;
    const int interval = ms <= 100 ? 200 : ms <= 200 ? 500 : ms <= 300 ? 1000 : 1500;
    if (TimerAnt->interval() != interval)
        TimerAnt->setInterval(interval);
}

void TMainForm::TimerCaptureTimer()
{
    TimerCapture->stop();
    CaptureDesktop(*this);
}

void TMainForm::ForwardKeyDown(int key)
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window) {
        // Without a page the keys still choose tools, colours and brushes.
        ProcessShortcutActions();
        return;
    }
    if (IsLayerPreviewShown(this))
        return;
    Announce(*this, window->input.KeyDown(static_cast<uint16_t>(key)), window);
    window->ApplyCursor(window->input.GetCursorId());
    window->UpdateStatusBar();
    ProcessShortcutActions();
}

// Once the window is closing (its document area disabled, the tablet gone),
// a key still on its way, such as the release of Ctrl+Q, goes nowhere.
void TMainForm::keyPressEvent(QKeyEvent* event)
{
    if (MDIArea->isEnabled())
        ForwardPanelKey(*this, event, true);
}

void TMainForm::keyReleaseEvent(QKeyEvent* event)
{
    if (MDIArea->isEnabled())
        ForwardPanelKey(*this, event, false);
}

void TMainForm::ForwardKeyUp(int key)
{
    TMDIChild* window = ActiveDocumentWindow(*this);
    if (!window || IsLayerPreviewShown(this))
        return;
    Announce(*this, window->input.KeyUp(static_cast<uint16_t>(key)), window);
    window->ApplyCursor(window->input.GetCursorId());
    window->UpdateStatusBar();
    Announce(*this, ChangeOf(&TChange::history), window);
}

} // namespace kiln
