/*
 * Shows and removes wait cursors through Qt's application-wide override stack, doing nothing
 * without an application object.
 */
#include "platform_qt/QtWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace kiln {

void QtWaitCursor::PushWaitCursor()
{
    if (qGuiApp)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void QtWaitCursor::PopCursor()
{
    if (qGuiApp)
        QGuiApplication::restoreOverrideCursor();
}

} // namespace kiln
