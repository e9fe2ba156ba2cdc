#pragma once
#include <QPoint>
#include <QWidget>
#include <optional>
#include <string>

class QTimer;

namespace kiln {

class CConfigFile;

// The flags of the program's tool windows (the panels and the colour-range
// window): a tool window of the main window, transient for it, which a
// window manager keeps above the main window and its pages. No stays-on-top
// hint: that would stand it above the modal dialogs and message boxes too,
// over their buttons, where a transient of the main window stands under
// the dialog opened after it.
inline constexpr Qt::WindowFlags kToolWindowFlags { Qt::Tool };

// A floating tool window of the main window: it stays above it, keeps its
// place in its own settings section ("Left", "Top" and "Visible") and
// remembers whether the user wants it shown. That visible flag is not the
// window's visibility: the hide-panels command hides a panel without
// touching it, and a panel the user closed stays closed at the next start.
//
// The place is the frame's (title bar included), as the user sees it. A
// window manager frames a window only after it shows, and says nothing when
// it does; until then Qt takes a place for the client area. The panel keeps
// the frame place it was given and moves there again once the frame is known.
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
    // Placed by its own reset at this start (no saved place) and not moved
    // since: the default layout may place it again.
    bool placedByDefault = false;

    // Puts the frame's top left at `frame`, there again once the window
    // manager has framed the panel; a placing of the panel's, not the user's.
    void MoveFrame(QPoint frame);

signals:
    // The window system's frame of the panel changed size (it was framed).
    void frameChanged();

protected:
    // Reads the place and the flag and shows the panel when it is set;
    // false, nothing read, when the section has no "Left" (the caller then
    // resets the position).
    bool LoadPlacement(const CConfigFile& config);
    // Sets the flag and shows the panel if hidden: the end of a reset.
    void ShowAndRemember();
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Client top left minus frame top left as Qt knows it now.
    QPoint FrameOffset() const;
    // Moves the frame to its place once the frame is known; gives up when
    // something else moved the panel.
    void SettleFrame();
    // Shown before its owner: shows again once the owner is on the screen.
    void FollowOwner();

    std::optional<QPoint> wantedFrame;
    QPoint placedOffset;
    QTimer* settleTimer = nullptr;
    int settleTicks = 0;
    // The owner is watched for its showing.
    bool followingOwner = false;
};

} // namespace kiln
