/*
 * Turns mouse, key and wheel input on the object panel into calls on its object list, and
 * announces what a press or a drop changed. The event filter picks four kinds of mouse event off
 * the list's window and hands them to the Form handlers, which do nothing to the list while there
 * is none. The last pointer position is shared between the filter and the move handler, so that a
 * press arriving somewhere new is preceded by a move. Keys and the wheel are forwarded through the
 * panel helpers instead of reaching the list.
 */
#include "app/panels/objects/TFormObject.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/PanelEditShow.h"
#include "app/shell/PanelInput.h"
#include "commands/objects/VectorObjectEdits.h"
#include "engine/CMangaEngine.h"
#include "engine/CMangaLayer.h"
#include "engine/CMangaSystem.h"
#include "lists/CMangaViewObject.h"
#include "platform/Cursor.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "view/CMangaViewBCB.h"
#include "view/qt/QtViewWindow.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

namespace kiln {

namespace {

// Null without an active document, so the list's press and double-click handlers can be called
// with no undo.
CMangaUndo* ActiveUndo(const TMainForm& main)
{
    TMDIChild* window = ActiveDocumentWindow(main);
    return window ? &window->undo : nullptr;
}

} // namespace

bool TFormObject::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched != m_client
        || (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
            && type != QEvent::MouseButtonDblClick))
        return TFloatingPanel::eventFilter(watched, event);
    // Only now is it known to be a mouse event: the list's window also gets
    // child, paint and polish events.
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress: {
        const QPoint p = mouse->pos();
        // A pen or a finger presses without moving there first.
        if (p != m_lastMove)
            FormMouseMove(p.x(), p.y());
        FormMouseDown(p.x(), p.y());
        return true;
    }
    case QEvent::MouseMove:
        FormMouseMove(mouse->pos().x(), mouse->pos().y());
        return true;
    case QEvent::MouseButtonRelease:
        // The handler takes 1 for right and 2 for middle; the left button and any other give 0.
        FormMouseUp(mouse->button() == Qt::RightButton ? 1 : mouse->button() == Qt::MiddleButton ? 2 : 0);
        return true;
    case QEvent::MouseButtonDblClick:
        // The second press of a double click: the double-click handler,
        // then the press.
        FormDblClick();
        FormMouseDown(mouse->pos().x(), mouse->pos().y());
        return true;
    default:
        return TFloatingPanel::eventFilter(watched, event);
    }
}

void TFormObject::FormMouseDown(int32_t x, int32_t y)
{
    // The transform is asked about only when there is a list, and before the list sees the press.
    // If it is not confirmed, the press is dropped and the selection stays.
    if (!objectList || !m_main.ConfirmPendingTransform())
        return;
    const RefreshFlags flags
        = objectList->MouseDown(m_window.get(), ActiveDocumentView(m_main), ActiveUndo(m_main), x, y);
    // The list shows the objects of the active layer.
    TMDIChild* window = ActiveDocumentWindow(m_main);
    // Read after the press, so it is the layer active once the list has handled it; -1 stands for
    // no document.
    const int32_t layer = window && window->engine ? window->engine->GetActiveLayerIndex() : -1;
    Announce(m_main, ListPressChange(flags, layer), window);
}

void TFormObject::FormMouseMove(int32_t x, int32_t y)
{
    // Stored even without a list, because the event filter compares the next press with it.
    m_lastMove = QPoint(x, y);
    if (!objectList)
        return;
    // A move only shows where the pointer is: the list's flags are empty.
    objectList->MouseMove(m_window.get(), ActiveDocumentView(m_main), x, y);
}

void TFormObject::FormMouseUp(int32_t button)
{
    if (!objectList)
        return;
    // A drag onto another row moves the object through its command.
    PanelListDrop drop(m_main, MoveVectorObject);
    objectList->MouseUp(m_window.get(), ActiveDocumentView(m_main), drop.Drop());
    // Comes after MouseUp, which is what may hand the drop its move.
    drop.Finish();
    // The menu opens for the right button, or for any button released with Ctrl held. A plain left
    // release ends here, after the drop is finished.
    if (button != 1 && !IsKeyDown(VK_CONTROL))
        return;
    TMDIChild* window = ActiveDocumentWindow(m_main);
    const CMangaLayer* layer = window && window->engine ? window->engine->GetActiveLayer() : nullptr;
    const CDither& dither = m_main.system->dither;
    if (!layer || layer->kind != TLayerKind::Bits1 || dither.GetStyle() != 0)
        return;
    // Item 0 stands for 80 lines and each next one for 10 fewer, so item 3 is checked at 50. A
    // count between these steps leaves every item unchecked. The index is cast so that the
    // subtraction stays signed.
    for (size_t i = 0; i < rulingItems.size(); ++i)
        rulingItems[i]->setChecked(dither.GetLines() == 80 - 10 * static_cast<int32_t>(i));
    PopupMenu->popup(QCursor::pos());
}

void TFormObject::FormDblClick()
{
    if (!objectList)
        return;
    const int32_t index = objectList->DblClick(m_window.get(), ActiveDocumentView(m_main), ActiveUndo(m_main));
    const WaitCursorScope wait;
    ShowObjectProperty(index);
}

// Compares the pointer with the list's area and, on the first call that finds it gone, sends the
// list one move to (-1, -1). A hidden panel counts as left. During a press it returns before
// updating m_cursorInside, so a drag outside is not cut short and the leave is noticed on a call
// after the release.
void TFormObject::TrackCursorLeave()
{
    if (!objectList || objectList->pressed)
        return;
    const QPoint p = m_client->mapFromGlobal(QCursor::pos());
    const QSize area = ListSize();
    const bool inside = isVisible() && p.x() >= 0 && p.y() >= 0 && p.x() < area.width() && p.y() < area.height();
    if (m_cursorInside && !inside)
        objectList->MouseMove(m_window.get(), ActiveDocumentView(m_main), -1, -1);
    m_cursorInside = inside;
}

void TFormObject::keyPressEvent(QKeyEvent* event)
{
    ForwardPanelKey(m_main, event, true);
    Repaint();
}

void TFormObject::keyReleaseEvent(QKeyEvent* event)
{
    ForwardPanelKey(m_main, event, false);
    Repaint();
}

void TFormObject::wheelEvent(QWheelEvent* event)
{
    // The wheel zooms the page, never the list.
    ForwardPanelWheel(m_main, event);
}

} // namespace kiln
