/*
 * Takes the panel's mouse, key and wheel events to the part they belong to. eventFilter separates
 * the opacity slider from the list's window, and ClientMouseEvent turns the latter's events into
 * press, move, release and double-click calls. Each of those works on the project's page list or
 * on the layer list, depending on the tab, with the header height taken off y before a list sees
 * it. Keys and wheel turns are forwarded through the main form.
 */
#include "app/panels/layers/TFormLayer.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/PanelEditShow.h"
#include "app/shell/PanelInput.h"
#include "app/works/TFormPagePreview.h"
#include "commands/layers/LayerListEdits.h"
#include "lists/CMangaViewLayer.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform_qt/CBitmapWindow.h"
#include "util/TextConversion.h"
#include "view/CMangaViewBCB.h"
#include "view/qt/QtViewWindow.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStatusBar>
#include <QWheelEvent>

namespace kiln {

bool TFormLayer::eventFilter(QObject* watched, QEvent* event)
{
    // True swallows the event. Paint and all other events of the slider get false, so the widget
    // still handles them itself.
    if (watched == PaintBoxAlpha) {
        // The event is a mouse event only in the mouse cases.
        const auto at = [event] { return static_cast<QMouseEvent*>(event)->pos(); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            PaintBoxAlphaMouseDown(at().x(), at().y());
            return true;
        case QEvent::MouseMove:
            PaintBoxAlphaMouseMove(at().x(), at().y());
            return true;
        case QEvent::MouseButtonRelease:
            PaintBoxAlphaMouseUp();
            return true;
        default:
            return false;
        }
    }
    if (watched == m_client && ClientMouseEvent(event))
        return true;
    return TFloatingPanel::eventFilter(watched, event);
}

bool TFormLayer::ClientMouseEvent(QEvent* event)
{
    // This first switch guards the cast below: only these four types are sure to be mouse events.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        // Child, paint and the other events of the list's window.
        return false;
    }
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    // Right is 1 and middle is 2; left and any further button count as 0. FormMouseUp relies on 1
    // meaning right.
    const auto buttonOf = [mouse] {
        return mouse->button() == Qt::RightButton ? 1 : mouse->button() == Qt::MiddleButton ? 2 : 0;
    };
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // FormMouseMove stores its point in m_lastMove, so only a press at a new point needs the
        // extra move. With the last move at (10, 20), a press at (10, 60) first runs a move to
        // (10, 60) and then the press.
        const QPoint p = mouse->pos();
        // A pen or a finger presses without moving there first.
        if (p != m_lastMove)
            FormMouseMove(p.x(), p.y());
        FormMouseDown(buttonOf(), p.x(), p.y());
        return true;
    }
    case QEvent::MouseMove:
        FormMouseMove(mouse->pos().x(), mouse->pos().y());
        return true;
    case QEvent::MouseButtonRelease:
        FormMouseUp(buttonOf(), mouse->pos().x(), mouse->pos().y());
        return true;
    case QEvent::MouseButtonDblClick:
        // The second press of a double click: the double-click handler,
        // then the press.
        FormDblClick();
        FormMouseDown(buttonOf(), mouse->pos().x(), mouse->pos().y());
        return true;
    default:
        return false;
    }
}

void TFormLayer::FormMouseDown(int32_t button, int32_t x, int32_t y)
{
    // Stamped before the checks, so a press that is turned away below still counts as the latest
    // one.
    lastPressTime = GetTickMs();
    // When ConfirmPendingTransform answers false the press is dropped, and neither list sees it.
    if (!m_main.ConfirmPendingTransform() || !layerList)
        return;
    lastButton = button;
    if (IsProjectTab()) {
        project.MouseDown(m_window.get(), x, y - GetHeaderHeight());
        // Asked after the list has handled the press, so the status line follows the selection
        // that the press made. A page with a file reads like name (2000 * 3000 / 600dpi); one
        // without shows the name alone.
        if (const CMangaPage* page = project.GetSelectedPage()) {
            QString text = QString::fromStdString(BoundedText(page->filename));
            if (page->HasFile())
                text += QStringLiteral(" (%1 * %2 / %3dpi)").arg(page->docWidth).arg(page->docHeight).arg(page->docDpi);
            StatusBar->showMessage(text);
        }
        return;
    }
    TMDIChild* window = ActiveDocumentWindow(m_main);
    TLayerListAction action;
    // The list reports through action what the press asks for. ServeListPress turns that and the
    // flags into the change to announce. Without a window the list gets no undo to record into.
    const RefreshFlags flags = layerList->MouseDown(m_window.get(), ActiveDocumentView(m_main), x,
        y - GetHeaderHeight(), lastButton, action, window ? &window->undo : nullptr);
    Announce(m_main, ServeListPress(action, flags), window);
}

void TFormLayer::FormMouseMove(int32_t x, int32_t y)
{
    // Kept even when there is no list, because ClientMouseEvent compares the next press with it.
    m_lastMove = QPoint(x, y);
    if (!layerList)
        return;
    if (IsProjectTab()) {
        project.MouseMove(m_window.get(), x, y - GetHeaderHeight());
        ServePagePreview();
        Repaint();
        UpdateCursor();
        return;
    }
    layerList->MouseMove(ActiveDocumentView(m_main), x, y - GetHeaderHeight());
    Repaint();
    UpdateCursor();
    ServeListHover();
}

void TFormLayer::ServePagePreview()
{
    const CMangaPage* page = project.GetPage(project.hover);
    if (!pagePreview || !page)
        return;
    // Beside the panel, or left of it where the screen ends there.
    const QRect frame = frameGeometry();
    const QScreen* screen = this->screen();
    // QRect::right() is the last column inside the rectangle, hence the 1: an area 1920 wide
    // starting at 0 gives 1919 + 1 = 1920. Without a screen, the limit is set exactly where a
    // picture beside the panel would end.
    const int32_t screenRight
        = screen ? screen->availableGeometry().right() + 1 : frame.right() + 1 + page->image.width;
    pagePreview->ShowPicture(
        page->image, PagePreviewLeft(frame.left(), frame.width(), page->image.width, screenRight), frame.top());
}

void TFormLayer::FormMouseUp(int32_t button, int32_t x, int32_t y)
{
    if (!layerList)
        return;
    if (IsProjectTab()) {
        bool changed = false;
        // Moving pages of the work changes no open page: the list's flags
        // are empty.
        project.MouseUp(m_window.get(), x, y - GetHeaderHeight(), changed);
        // A page dropped elsewhere moved: the file follows at once.
        if (changed)
            SaveWork();
        Repaint();
        return;
    }
    // A drag onto another row moves the layer through its command.
    PanelListDrop drop(m_main, MoveLayerInStack);
    // Finish has to follow this call, in which the list is handed the callback for a drop.
    layerList->MouseUp(m_window.get(), ActiveDocumentView(m_main), drop.Drop());
    drop.Finish();
    // Reached on the layer tab only, as the work tab has returned above.
    if (button == 1)
        ServeRightRelease();
}

void TFormLayer::FormDblClick()
{
    // A double click with Shift, Alt or Ctrl held opens nothing; ClientMouseEvent still runs the
    // press that follows it.
    if (!layerList || IsKeyDown(VK_SHIFT) || IsKeyDown(VK_MENU) || IsKeyDown(VK_CONTROL))
        return;
    if (IsProjectTab()) {
        if (const int32_t index = project.DoubleClick(); index != -1)
            OpenPage(index);
        return;
    }
    TMDIChild* window = ActiveDocumentWindow(m_main);
    // An index of -1 means there is no layer whose properties should open.
    const int32_t index
        = layerList->DblClick(m_window.get(), ActiveDocumentView(m_main), window ? &window->undo : nullptr);
    if (index != -1)
        EditLayerProperty(index);
}

// The cursor follows the modifier keys at once, not at the next poll.
void TFormLayer::keyPressEvent(QKeyEvent* event)
{
    ForwardPanelKey(m_main, event, true);
    Repaint();
    UpdateCursor();
}

void TFormLayer::keyReleaseEvent(QKeyEvent* event)
{
    ForwardPanelKey(m_main, event, false);
    Repaint();
    UpdateCursor();
}

void TFormLayer::wheelEvent(QWheelEvent* event)
{
    // The wheel zooms the page, never the list.
    ForwardPanelWheel(m_main, event);
}

} // namespace kiln
