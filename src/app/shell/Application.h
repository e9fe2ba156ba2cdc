#pragma once
#include <string>

class QApplication;
class QCoreApplication;
class QTranslator;

namespace kiln {

class TAppServices;
class TMainForm;

// Settings every start needs before the first window exists: numbers in the C
// locale (QApplication adopts the user's locale on construction, which would
// make "0.6" read and write as "0,6"), the key-state filter, the message-box,
// wait-cursor, monitor, clipboard and scanner backends.
void InitialiseApplication(QApplication& app);

// Qt's own texts (file dialogs, standard buttons, context menus of edits) in
// the program's language, from Qt's installed translations. The installed
// translator, owned by the application; none when they are not installed.
QTranslator* InstallQtTranslations(QCoreApplication& app);

// The first argument left after Qt's own (argv as QApplication leaves it),
// as an absolute path (the program changes its working folder later), its
// bytes kept as given; empty when there is none.
std::string CommandLinePath(int argc, char** argv);

// Creates every window in table order, the main window first, and shows the
// main window; the caller owns it, and services must outlive it.
TMainForm* CreateMainWindow(TAppServices& services, const std::string& commandLinePath = {});

// The whole program: a second start hands its file to the first and ends;
// the first creates the windows and runs until the main window closes.
int RunApplication(int argc, char** argv);

} // namespace kiln
