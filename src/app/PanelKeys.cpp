/*
 * Passes input from a floating panel on: keys to the main window as virtual key codes, the wheel
 * to the active document window.
 */
#include "app/PanelKeys.h"

#include "app/RefreshDispatch.h"
#include "app/TMDIChild.h"
#include "app/TMainForm.h"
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
    // 0 marks a key without a virtual key code, which is dropped.
    if (key == 0)
        return;
    if (down)
        main.ForwardKeyDown(key);
    else
        main.ForwardKeyUp(key);
}

void ForwardPanelWheel(TMainForm& main, QWheelEvent* event)
{
    if (TMDIChild* window = ActiveDocumentWindow(main))
        QApplication::sendEvent(window, event);
    // Accepted even without a document, so Qt does not offer the event to the panel's parent.
    event->accept();
}

} // namespace kiln
