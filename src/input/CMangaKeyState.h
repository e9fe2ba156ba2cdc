#pragma once

namespace kiln {

class CKeySequence;

// The exact key-combination tests the input handler derives its key modes
// and cursors from. The history tests read only the handler's key history
// (the latest recorded state) and are exact: a test named after some keys is
// true only while precisely those keys are down. The three fixed-key tests
// (zoom in, zoom out, Esc) ask the live key table instead and allow other
// keys as well. The object reads the history and never writes it; the
// history must outlive it.
class CMangaKeyState {
public:
    explicit CMangaKeyState(const CKeySequence* keys)
        : keys_(keys)
    {
    }

    bool IsModifierOnly() const; // none, Shift, Ctrl, or Shift+Ctrl
    bool IsNoModifierCombo() const; // anything but Shift, Ctrl, Shift+Ctrl
    bool IsShiftOnly() const;
    bool IsCtrlOnly() const;
    bool IsShiftCtrlOnly() const;
    bool NeverDown() const { return false; }
    bool IsCtrlAltOnly() const;
    bool IsZOnly() const;
    bool IsAOnly() const;
    bool IsSpaceOnly() const;
    bool IsHandRotateKey() const; // Nonconvert, Shift+Space or Alt+Space
    bool IsAltOnly() const;
    bool IsAltOnly2() const { return IsAltOnly(); }
    bool IsCtrlAltSpaceOnly() const;
    bool IsCtrlSpaceOnly() const;
    bool IsShiftOnly2() const { return IsShiftOnly(); }

    // Live key table: Ctrl with either plus (minus) key; Esc.
    bool IsZoomInKeyDown() const;
    bool IsZoomOutKeyDown() const;
    bool IsEscapeDown() const;

private:
    const CKeySequence* keys_;
};

} // namespace kiln
