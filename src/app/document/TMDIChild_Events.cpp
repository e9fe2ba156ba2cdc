// The document window's pointer, key, wheel, scroll and tablet routing.
#include "app/document/TMDIChild.h"

#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/panels/layers/LayerPreview.h"
#include "app/panels/objects/TFormObject.h"
#include "app/shell/CommandRoad.h"
#include "app/shell/WindowCalls.h"
#include "platform/CTablet.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform_qt/CBitmapWindow.h"
#include "platform_qt/KeyStateFilter.h"
#include "util/NRECT.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>
#include <cmath>

namespace kiln {

namespace {

constexpr int kAltKey = 18;
constexpr int kWheelNotch = 120;

int32_t TruncToInt(double v)
{
    return static_cast<int32_t>(std::trunc(v));
}

} // namespace

void TMDIChild::FormMouseDown(Qt::MouseButton button, int32_t x, int32_t y)
{
    if (IsBusyOrPreviewing())
        return;
    buttonCode = 0;
    if (button == Qt::RightButton) {
        buttonCode = 1;
    } else if (button == Qt::MiddleButton) {
        buttonCode = 2;
        pressTime = GetTickMs();
    }
    pressX = x;
    pressY = y;
    Refresh(input.MouseDown(buttonCode, x, y));
    // The modifier keys are not passed on: the input handler keeps its own
    // key state.
    UpdateStatusBar();
    ApplyCursor(input.GetCursorId());
}

void TMDIChild::FormMouseMove(int32_t x, int32_t y)
{
    // Moves are not refused while busy: the input handler keeps following
    // the pointer.
    ApplyCursor(input.GetCursorId());
    const uint32_t start = GetTickMs();
    Refresh(input.MouseMove(buttonCode, x, y));
    if (input.IsPanningView() || input.IsRotatingView())
        emit requests.showFrameTime(GetTickMs() - start);
    if (PopUndoItem->isEnabled() != undo.CanUndo())
        PopUndoItem->setEnabled(undo.CanUndo());
    if (PopRedoItem->isEnabled() != undo.CanRedo())
        PopRedoItem->setEnabled(undo.CanRedo());
    UpdateStatusBar();
    TrackPointerInside();
}

void TMDIChild::FormMouseUp(Qt::MouseButton /*button*/, int32_t x, int32_t y)
{
    if (IsBusyOrPreviewing())
        return;
    if (IsTransformOpen())
        BitBtnOk->setEnabled(view.IsTransformModified());
    // The release belongs to the button that pressed.
    Refresh(input.MouseUp(buttonCode, x, y));
    ShowContextMenu(buttonCode, x, y, Canvas->mapToGlobal(QPoint(x, y)));
    // A click of the text tool where no text object lies starts one there.
    const int32_t x0 = TruncToInt(input.pressDoc.x), y0 = TruncToInt(input.pressDoc.y);
    const DPoint end = view.ScreenToDoc(x, y);
    const int32_t x1 = TruncToInt(end.x), y1 = TruncToInt(end.y);
    if (input.CanPlaceText(x0, y0) && input.CanPlaceText(x1, y1))
        if (auto* objects = main ? qobject_cast<TFormObject*>(main->FindForm("FormObject")) : nullptr)
            objects->AddTextObject(x1, y1);
    emit requests.clearFrameTime();
    Announce(context.services, ChangeOf(&TChange::history), this);
    UpdateStatusBar();
    ApplyCursor(input.GetCursorId());
}

void TMDIChild::FormDblClick()
{
    if (IsBusyOrPreviewing())
        return;
    Refresh(input.DoubleClick());
    int32_t index = -1;
    if (input.FindTextObjectAt(index)) {
        if (auto* objects = main ? qobject_cast<TFormObject*>(main->FindForm("FormObject")) : nullptr)
            objects->ShowObjectProperty(index);
        // The dialog's close must not count as a drag.
        input.SwallowNextMove();
    }
}

void TMDIChild::FormKeyDown(int32_t key)
{
    if (IsBusyOrPreviewing() || IsLayerPreviewShown(main))
        return;
    if (key == kAltKey && input.keyMode == CMangaEvent::kKeyNone)
        altPressTime = GetTickMs();
    Refresh(input.KeyDown(static_cast<uint16_t>(key)));
    UpdateStatusBar();
    ApplyCursor(input.GetCursorId());
    emit requests.modifierKeysChanged();
    if (main)
        main->ProcessShortcutActions();
}

void TMDIChild::FormKeyUp(int32_t key)
{
    if (IsBusyOrPreviewing() || IsLayerPreviewShown(main))
        return;
    const SavedCursor cursor = SetWaitCursor();
    altPressTime = GetTickMs();
    Refresh(input.KeyUp(static_cast<uint16_t>(key)));
    UpdateStatusBar();
    Announce(context.services, ChangeOf(&TChange::history), this);
    emit requests.modifierKeysChanged();
    RestoreCursor(cursor);
    ApplyCursor(input.GetCursorId());
}

void TMDIChild::FormMouseWheelDown()
{
    if (IsBusyOrPreviewing())
        return;
    // The preview goes before the zoom moves the page under it.
    emit requests.endLayerPreview();
    ZoomInStep();
}

void TMDIChild::FormMouseWheelUp()
{
    if (IsBusyOrPreviewing())
        return;
    emit requests.endLayerPreview();
    ZoomOutStep();
}

void TMDIChild::ScrollBarXScroll()
{
    view.ScrollFromBars();
    TChange change = ChangeOf(&TChange::view);
    change.redraw = true;
    Announce(context.services, change, this);
}

void TMDIChild::ScrollBarYScroll()
{
    ScrollBarXScroll();
}

void TMDIChild::TrackPointerInside()
{
    const QPoint p = Canvas->mapFromGlobal(QCursor::pos());
    const bool inside = NRECT { 0, 0, view.GetWidth(), view.GetHeight() }.Contains(p.x(), p.y());
    if (inside == pointerInside)
        return;
    CTablet* tablet = main ? main->tablet.get() : nullptr;
    if (tablet && tablet->open && !input.buttonHeld) {
        tablet->FlushPackets();
        // The brush circle follows the pointer in and out of the view.
        if (view.brushCursorOn)
            RedrawDocument();
    }
    view.pointerInside = inside;
    if (inside && IsLayerPreviewShown(main) && !IsLayerListHovered(main)) {
        // The layer panel's hover preview on the page goes.
        RedrawDocument();
        SetLayerPreviewIndex(main, -1);
    }
    pointerInside = inside;
}

void TMDIChild::TabletReport(const TTabletEvent& report)
{
    const QPointF at = Canvas->mapFromGlobal(QPointF(report.x, report.y));
    const QPoint p = at.toPoint();
    // The report feeds the live stroke (the press after the window's own
    // press handler, so the stroke has its button) and, as a tablet event
    // brings no mouse event, it also runs the pointer handlers.
    bool handled = false;
    const auto feed = [&] { Refresh(input.TabletMessage(report, at.x(), at.y(), handled)); };
    RunCommandRoad([&] {
        switch (report.kind) {
        case TTabletEvent::Kind::Press:
            tabletDown = true;
            FormMouseDown(Qt::LeftButton, p.x(), p.y());
            feed();
            break;
        case TTabletEvent::Kind::Move:
            feed();
            FormMouseMove(p.x(), p.y());
            break;
        case TTabletEvent::Kind::Release:
            feed();
            if (tabletDown)
                FormMouseUp(Qt::LeftButton, p.x(), p.y());
            tabletDown = false;
            break;
        default:
            feed();
            break;
        }
    });
}

bool TMDIChild::eventFilter(QObject* watched, QEvent* event)
{
    // A tool's event is a road to a command: memory it could not get ends
    // it here rather than in Qt's dispatch.
    if (watched == Canvas) {
        bool handled = true;
        RunCommandRoad([&] { handled = CanvasEvent(event); });
        return handled;
    }
    return QMdiSubWindow::eventFilter(watched, event);
}

bool TMDIChild::CanvasEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        FormMouseDown(e->button(), p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        // A double-click is also the second press.
        const auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        FormDblClick();
        FormMouseDown(e->button(), p.x(), p.y());
        return true;
    }
    case QEvent::MouseMove: {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        FormMouseMove(p.x(), p.y());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto* e = static_cast<QMouseEvent*>(event);
        const QPoint p = e->position().toPoint();
        FormMouseUp(e->button(), p.x(), p.y());
        return true;
    }
    case QEvent::Resize:
        FormResize();
        return false;
    // The canvas keeps the last frame it was given; a newly shown window
    // gets the view's last frame.
    case QEvent::Show:
        PaintView();
        return false;
    default:
        return false;
    }
}

void TMDIChild::keyPressEvent(QKeyEvent* event)
{
    // Held keys repeat as presses in Qt; the key history wants one.
    if (event->isAutoRepeat())
        return;
    if (const int key = QtKeyToVirtualKey(event->key(), event->modifiers()); key != 0)
        RunCommandRoad([&] { FormKeyDown(key); });
}

void TMDIChild::keyReleaseEvent(QKeyEvent* event)
{
    if (event->isAutoRepeat())
        return;
    if (const int key = QtKeyToVirtualKey(event->key(), event->modifiers()); key != 0)
        RunCommandRoad([&] { FormKeyUp(key); });
}

void TMDIChild::wheelEvent(QWheelEvent* event)
{
    // One zoom step per notch; finer wheels add up to notches.
    wheelDelta += event->angleDelta().y();
    RunCommandRoad([&] {
        while (wheelDelta <= -kWheelNotch) {
            wheelDelta += kWheelNotch;
            FormMouseWheelDown();
        }
        while (wheelDelta >= kWheelNotch) {
            wheelDelta -= kWheelNotch;
            FormMouseWheelUp();
        }
    });
    // Taken here: the MDI area would scroll its own viewport otherwise.
    event->accept();
}

} // namespace kiln
