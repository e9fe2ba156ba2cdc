#include "app/Application.h"

#include "app/TMainForm.h"
#include "platform/qt/KeyStateFilter.h"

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
}

TMainForm* CreateMainWindow()
{
    auto* form = new TMainForm();
    form->show();
    return form;
}

int RunApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    InitialiseApplication(app);
    std::unique_ptr<TMainForm> form(CreateMainWindow());
    return app.exec();
}

} // namespace kiln
