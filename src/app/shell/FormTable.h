#pragma once

class QWidget;

namespace kiln {

class TMainForm;

// Every window of the program, in the order start-up creates them: each
// window's creation may rely on the windows above it, never on one below.
struct TFormEntry {
    const char* className;
    const char* instanceName;
    // A panel that the close handler hides once every setting is written.
    bool hideAtClose;
    // Makes the window under the main window and runs its creation handler;
    // null while the window is not in the program yet.
    QWidget* (*create)(TMainForm& main);
};

constexpr int kFormCount = 77;
extern const TFormEntry kFormTable[kFormCount];

// Creates every built window after the main window (entry 0) in table
// order and records it in the main window.
void CreateForms(TMainForm& main);

} // namespace kiln
