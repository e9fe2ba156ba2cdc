#include "app/shell/Application.h"

#include "app/document/TextWriters.h"
#include "app/mainwindow/TMainForm.h"
#include "app/shell/AppServices.h"
#include "app/shell/FormTable.h"
#include "app/shell/TApplication.h"
#include "platform_qt/KeyStateFilter.h"
#include "platform_qt/PaintThreads.h"
#include "platform_qt/QtClipboard.h"
#include "platform_qt/QtMessageBox.h"
#include "platform_qt/QtMonitors.h"
#include "platform_qt/QtSingleInstance.h"
#include "platform_qt/QtWaitCursor.h"
#include "platform_qt/SaneScanner.h"
#include "util/AppMessageBox.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <clocale>
#include <filesystem>
#include <memory>
#include <system_error>

namespace kiln {

void InitialiseApplication(QApplication& app)
{
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    QApplication::setApplicationName(QStringLiteral("Panelwise"));
    app.installEventFilter(new KeyStateFilter(&app));
    // Before the first window paints: a fill must never wait for a thread
    // that memory can no longer give.
    KeepPaintThreads();
    InstallQtTranslations(app);
    static QtMessageBox messageBoxes;
    static QtWaitCursor waitCursor;
    static QtMonitors monitors;
    static QtClipboard clipboard;
    static SaneScanner scanner;
    SetMessageBoxBackend(&messageBoxes);
    SetCursorBackend(&waitCursor);
    SetMonitorBackend(&monitors);
    SetClipboardBackend(&clipboard);
    SetScannerBackend(&scanner);
}

QTranslator* InstallQtTranslations(QCoreApplication& app)
{
    // The program speaks Chinese whatever the user's locale.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return nullptr;
    }
    return translator;
}

std::string CommandLinePath(int argc, char** argv)
{
    // The bytes as given, not Qt's text of them: a name that is not valid
    // UTF-8 would lose its bad bytes to replacement characters.
    if (argc < 2 || !argv[1] || argv[1][0] == '\0')
        return {};
    const std::filesystem::path given(argv[1]);
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(given, ec);
    return (ec ? given : absolute.lexically_normal()).string();
}

TMainForm* CreateMainWindow(TAppServices& services, const std::string& commandLinePath)
{
    auto* form = new TMainForm(services, TStartInfo { commandLinePath, {} });
    CreateForms(*form);
    form->show();
    // The window the user just started takes the keyboard, window manager
    // or not: its menu keys work before any click.
    form->activateWindow();
    return form;
}

int RunApplication(int argc, char** argv)
{
    // Qt takes its own options out of argc and argv.
    TApplication app(argc, argv);
    InitialiseApplication(app);
    const std::string path = CommandLinePath(argc, argv);

    QtSingleInstance instance;
    if (instance.Claim() == QtSingleInstance::Role::Second) {
        // The first start may have gone away since; the path is then lost,
        // as nothing here would open it either.
        instance.Forward(path);
        return 0;
    }

    // Made once, before any window, and gone only after the last.
    TAppServices services;
    TTextWriters textWriters(services);
    std::unique_ptr<TMainForm> form(CreateMainWindow(services, path));
    instance.onForward = [&form](const std::string& forwarded) { form->ReceiveForwardedPath(forwarded); };
    // The first activation opens the command-line file; a window manager
    // that never activates the window must not keep it closed.
    QTimer::singleShot(0, form.get(), &TMainForm::FormActivate);
    app.exec();
    instance.Release();
    return 0;
}

} // namespace kiln
