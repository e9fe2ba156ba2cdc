/*
 * Brings the program up in a fixed order: the application object, its process-wide settings, the
 * main window, then the event loop, whose exit code is returned.
 */
#include "app/Application.h"

#include "app/TFormProgress.h"
#include "app/TMainForm.h"
#include "platform/qt/KeyStateFilter.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtWaitCursor.h"
#include "util/AppMessageBox.h"

#include <QApplication>
#include <QLocale>
#include <clocale>
#include <memory>

namespace kiln {

void InitialiseApplication(QApplication& app)
{
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    QApplication::setApplicationName(QStringLiteral("Panelwise"));
    app.installEventFilter(new KeyStateFilter(&app));
    // Static, because both backends are installed by address and must outlast this call.
    static QtMessageBox messageBoxes;
    static QtWaitCursor waitCursor;
    SetMessageBoxBackend(&messageBoxes);
    SetCursorBackend(&waitCursor);
}

TMainForm* CreateMainWindow()
{
    auto* form = new TMainForm();
    SetAppTitle(form->windowTitle().toStdString());
    // Hidden until a long operation runs; the main window owns it.
    SetProgressWindow(new TFormProgress(form));
    form->show();
    return form;
}

int RunApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    InitialiseApplication(app);
    // Declared after app, so the window is destroyed first, while the QApplication still exists.
    std::unique_ptr<TMainForm> form(CreateMainWindow());
    return app.exec();
}

} // namespace kiln
