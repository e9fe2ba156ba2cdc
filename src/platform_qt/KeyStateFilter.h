#pragma once
#include <QObject>

namespace kiln {

// Maps a Qt key code to the program's key code (a Windows virtual-key code),
// or -1 when the key has none. Qt gives the keypad's plus and minus the same
// codes as the main keyboard's and marks them with the keypad modifier; the
// program tells them apart (Ctrl with keypad plus zooms).
int QtKeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Application-wide event filter that keeps the key table of KeyState.h
// current, also for a press a shortcut took. Auto-repeated presses are
// ignored, and the table is cleared when the application loses focus so no
// key stays "held" after an Alt+Tab.
class KeyStateFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kiln
