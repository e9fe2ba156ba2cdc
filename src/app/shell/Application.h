#pragma once
#include <string>

class QApplication;

namespace kiln {

class TAppServices;
class TMainForm;

// Settings every start needs before the first window exists: numbers in the C
// locale (QApplication adopts the user's locale on construction, which would
// make "0.6" read and write as "0,6"), the key-state filter, the message-box,
// wait-cursor, monitor, clipboard and scanner backends.
void InitialiseApplication(QApplication& app);

// The first command-line argument as an absolute path (the program changes
// its working folder later); empty when there is none.
std::string CommandLinePath(const QApplication& app);

// Creates every window in table order, the main window first, and shows the
// main window; the caller owns it, and services must outlive it.
TMainForm* CreateMainWindow(TAppServices& services, const std::string& commandLinePath = {});

// The whole program: a second start hands its file to the first and ends;
// the first creates the windows and runs until the main window closes.
int RunApplication(int argc, char** argv);

} // namespace kiln
