#pragma once
#include <QWidget>
#include <string>

namespace kiln {

class CConfigFile;

// A floating tool window of the main window: it stays on top, keeps its
// place in its own settings section ("Left", "Top" and "Visible") and
// remembers whether the user wants it shown. That visible flag is not the
// window's visibility: the hide-panels command hides a panel without
// touching it, and a panel the user closed stays closed at the next start.
class TFloatingPanel : public QWidget {
    Q_OBJECT
public:
    TFloatingPanel(QWidget* parent, std::string section);

    // Places the panel at its default spot and shows it.
    virtual void ResetPosition() = 0;
    // Writes the place and the visible flag; panels with more settings add
    // theirs.
    virtual void SaveSettings(CConfigFile& config) const;
    // The Window menu's item: shows a hidden panel, hides a shown one, and
    // keeps the new state as the flag.
    void ToggleShown();
    // Back from the hide-panels command: shown when the flag says so.
    void ShowRemembered() { setVisible(visibleFlag); }

    const std::string section;
    bool visibleFlag = false;

protected:
    // Reads the place and the flag and shows the panel when it is set;
    // false, nothing read, when the section has no "Left" (the caller then
    // resets the position).
    bool LoadPlacement(const CConfigFile& config);
    // Sets the flag and shows the panel if hidden: the end of a reset.
    void ShowAndRemember();
    void closeEvent(QCloseEvent* event) override;
};

} // namespace kiln
