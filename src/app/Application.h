#pragma once

class QApplication;

namespace kiln {

class TMainForm;

// Settings every start needs before the first window exists: numbers in the C
// locale (QApplication adopts the user's locale on construction, which would
// make "0.6" read and write as "0,6"), the key-state filter, the message-box
// and wait-cursor backends.
void InitialiseApplication(QApplication& app);

// Creates and shows the main window; the caller owns it.
TMainForm* CreateMainWindow();

// The whole program: application, main window, event loop.
int RunApplication(int argc, char** argv);

} // namespace kiln
