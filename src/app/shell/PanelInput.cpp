/*
 * Passes on the keys and wheel turns that a panel receives: keys go to the main window as virtual
 * key codes, wheel events straight to the active document window.
 */
#include "app/shell/PanelInput.h"

#include "app/document/TMDIChild.h"
#include "app/mainwindow/RefreshDispatch.h"
#include "app/mainwindow/TMainForm.h"
#include "platform_qt/KeyStateFilter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace kiln {

void ForwardPanelKey(TMainForm& main, QKeyEvent* event, bool down)
{
    if (event->isAutoRepeat())
        return;
    const int key = QtKeyToVirtualKey(event->key(), event->modifiers());
    // Zero means the key has no virtual key code.
    if (key == 0)
        return;
    if (down)
        main.ForwardKeyDown(key);
    else
        main.ForwardKeyUp(key);
}

void ForwardPanelWheel(TMainForm& main, QWheelEvent* event)
{
    // The page adds up the turns into notches as for its own wheel.
    if (TMDIChild* window = ActiveDocumentWindow(main))
        QApplication::sendEvent(window, event);
    // Accepted even without a page, so Qt does not offer the turn to the panel's parent.
    event->accept();
}

} // namespace kiln
