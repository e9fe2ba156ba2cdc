#pragma once
#include <QObject>

class QKeyEvent;

namespace kiln {

// Maps a Qt key code to the program's key code (a Windows virtual-key code),
// or -1 when the key has none. Qt gives the keypad's plus and minus the same
// codes as the main keyboard's and marks them with the keypad modifier; the
// program tells them apart (Ctrl with keypad plus zooms).
int QtKeyToVirtualKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Reads the keyboard again where the key table can have missed a release:
// Shift, Ctrl and Alt as the window system has them now, every other key up.
void ResyncKeyTable();

// Application-wide event filter that keeps the key table of KeyState.h
// current, also for a press a shortcut took. Auto-repeated presses are
// ignored, and the table is cleared when the application loses focus so no
// key stays "held" after an Alt+Tab. Where releases can have been lost (a
// modal window closed, a window of the program activated, a key event whose
// own modifiers disagree with the table) the table is read again.
//
// One rule for held keys on every display server: a press carrying the time
// of the same key's release is the keyboard's repeat (X sends a held key as
// release and press pairs of one time, and Qt marks only some as repeats).
// Such a press triggers no shortcut that runs once per press, and reaches
// the widgets marked as a repeat.
class KeyStateFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The press is a repeat the window system did not mark.
    bool IsUnmarkedRepeat(const QKeyEvent& key) const;

    // The last release: its Qt key code and time (0, no time given).
    int releasedKey = 0;
    quint64 releaseTime = 0;
};

} // namespace kiln
