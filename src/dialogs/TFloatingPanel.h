#pragma once
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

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
// it does (the client area stays where it was put). Until then the panel
// counts on the frame its owner, the main window, has: the client area goes
// that far inside the wanted place, and the panel moves it once its own
// frame is known and differs.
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
    // Shown while the owner is not on the screen: hidden until it is.
    void setVisible(bool visible) override;
    // Not at its place yet: waiting for the owner to show, or for the
    // window manager's frame round the place it was given.
    bool Settling() const { return showWithOwner || (isVisible() && wantedFrame); }

    const std::string section;
    bool visibleFlag = false;
    // Placed by its own reset at this start (no saved place) and not moved
    // since: the default layout may place it again.
    bool placedByDefault = false;

    // Puts the frame's top left at `frame`, there again once the window
    // manager has framed the panel; a placing of the panel's, not the user's.
    void MoveFrame(QPoint frame);
    // The frame as it stands (or, while a placing waits for the frame, as it
    // will stand): what the layout keeps clear and the settings keep.
    QRect PlacedFrame() const;

    // The window system's frame round a top-level window, by side; null
    // while it has none (not framed yet, or no window manager).
    using FrameReader = QMargins (*)(const QWidget& window);
    static QMargins WindowFrame(const QWidget& window);
    // Where WindowFrame reads: Qt's frame geometry when null. Tests put a
    // window manager's model here.
    static void SetFrameReader(FrameReader reader);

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
    // The panel's own frame, or its owner's while it has none yet.
    QMargins Margins() const;
    // Puts the client area inside the wanted frame with these margins.
    void PlaceClient(const QMargins& margins);
    // Moves the frame to its place once the frame is known; gives up when
    // something else moved the panel.
    void SettleFrame();
    // Watches the owner, to show once it is on the screen.
    void WaitForOwner(QWidget& owner);

    std::optional<QPoint> wantedFrame;
    // Where the panel put its client area lately, the last one the present,
    // and with what frame in mind. The window system reports the places in
    // the order they were asked for, an earlier one after a later one was
    // asked: those are the panel's own and not the user's.
    std::vector<QPoint> placedClients;
    QMargins placedMargins;
    // Whether the client area stands at one of the panel's own places.
    bool AtOwnPlace() const;
    // The own frame last seen, to tell when it arrives or changes.
    QMargins seenFrame;
    QTimer* settleTimer = nullptr;
    int settleTicks = 0;
    // The owner is watched for its showing; the panel shows then.
    bool followingOwner = false;
    bool showWithOwner = false;
};

} // namespace kiln
