#include "dialogs/TFloatingPanel.h"

#include "util/CConfigFile.h"

#include <QCloseEvent>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <utility>

namespace kiln {

namespace {
// Calls back once when the watched window is shown, then goes.
class OwnerShowWatch : public QObject {
public:
    OwnerShowWatch(QObject* parent, std::function<void()> shown_)
        : QObject(parent)
        , shown(std::move(shown_))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && shown) {
            watched->removeEventFilter(this);
            deleteLater();
            std::exchange(shown, nullptr)();
        }
        return false;
    }

private:
    std::function<void()> shown;
};

// A window manager frames a newly shown window within moments and tells Qt
// nothing when the client does not move; the panel looks this often, this
// many times.
constexpr int kSettleMs = 50;
constexpr int kSettleTicks = 60;
// The panel's own places it still takes for its own when reported late: the
// default layout may place a panel a few times for each frame that comes in.
constexpr size_t kPlacesKept = 64;

TFloatingPanel::FrameReader frameReader = nullptr;
} // namespace

TFloatingPanel::TFloatingPanel(QWidget* parent, std::string section_)
    : QWidget(parent, kToolWindowFlags)
    , section(std::move(section_))
    , settleTimer(new QTimer(this))
{
    settleTimer->setInterval(kSettleMs);
    connect(settleTimer, &QTimer::timeout, this, [this] {
        SettleFrame();
        if (++settleTicks >= kSettleTicks)
            settleTimer->stop();
    });
}

void TFloatingPanel::SaveSettings(CConfigFile& config) const
{
    // The frame's place, which the next start puts the frame back on.
    const QPoint frame = PlacedFrame().topLeft();
    config.SetInt(section, "Left", frame.x());
    config.SetInt(section, "Top", frame.y());
    config.SetBool(section, "Visible", visibleFlag);
}

void TFloatingPanel::SetFrameReader(FrameReader reader)
{
    frameReader = reader;
}

QMargins TFloatingPanel::WindowFrame(const QWidget& window)
{
    if (frameReader)
        return frameReader(window);
    const QRect frame = window.frameGeometry(), client = window.geometry();
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
        frame.bottom() - client.bottom());
    // Qt may tell a frame smaller than the window for a moment while the
    // window manager takes the window in: no frame known.
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return {};
    return margins;
}

QMargins TFloatingPanel::Margins() const
{
    if (const QMargins own = WindowFrame(*this); !own.isNull())
        return own;
    // The window manager gives its tool windows the title bar and border
    // it gives the main window.
    const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    return owner ? WindowFrame(*owner) : QMargins();
}

QRect TFloatingPanel::PlacedFrame() const
{
    QRect frame = geometry().marginsAdded(Margins());
    if (wantedFrame)
        frame.moveTopLeft(*wantedFrame);
    else if (AtOwnPlace())
        // Where the window system last put it: Qt may still tell an earlier
        // place of the panel's, reported after the last was asked for.
        frame.moveTopLeft(placedClients.back() - QPoint(placedMargins.left(), placedMargins.top()));
    return frame;
}

void TFloatingPanel::PlaceClient(const QMargins& margins)
{
    const bool made = testAttribute(Qt::WA_WState_Created);
    // A window not made yet is placed by its frame: Qt puts the client
    // area inside the frame it knows when it makes the window (none, under
    // a window manager that frames it later; then the frame, once known,
    // moves the client area in).
    placedMargins = made ? margins : QMargins();
    const QPoint client = *wantedFrame + QPoint(placedMargins.left(), placedMargins.top());
    // Kept once, the present place last.
    placedClients.erase(std::remove(placedClients.begin(), placedClients.end(), client), placedClients.end());
    if (placedClients.size() >= kPlacesKept)
        placedClients.erase(placedClients.begin());
    placedClients.push_back(client);
    if (!made) {
        move(*wantedFrame);
        return;
    }
    // The client area's place: move() would take it as the client's less
    // the frame Qt knows, which may be none yet. The size stays, and one
    // the panel never set is still the layout's to choose at the first show.
    const bool sized = testAttribute(Qt::WA_Resized);
    setGeometry(QRect(client, size()));
    setAttribute(Qt::WA_Resized, sized);
}

bool TFloatingPanel::AtOwnPlace() const
{
    return std::find(placedClients.begin(), placedClients.end(), geometry().topLeft()) != placedClients.end();
}

void TFloatingPanel::MoveFrame(QPoint frame)
{
    wantedFrame = frame;
    PlaceClient(Margins());
    settleTicks = 0;
    if (isVisible())
        settleTimer->start();
}

void TFloatingPanel::SettleFrame()
{
    if (!isVisible())
        return;
    const QMargins own = WindowFrame(*this);
    const bool arrived = own != seenFrame;
    seenFrame = own;
    if (wantedFrame) {
        // While the window manager frames the panel, Qt may report the
        // window for a moment where it is not (at the origin, or where the
        // panel put it before): the panel's own place is asked for again
        // until the frame is there and the window stands in it.
        const QMargins margins = Margins();
        if (margins != placedMargins || !AtOwnPlace()) {
            PlaceClient(margins);
        } else if (!own.isNull()) {
            wantedFrame.reset();
            settleTimer->stop();
        }
    }
    if (arrived)
        emit frameChanged();
}

bool TFloatingPanel::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        if (wantedFrame) {
            settleTicks = 0;
            settleTimer->start();
        }
        SettleFrame();
        break;
    case QEvent::Move:
        // A move that is not the panel's own placing is the user's.
        if (isVisible() && !wantedFrame && !AtOwnPlace())
            placedByDefault = false;
        SettleFrame();
        break;
    case QEvent::Resize:
        SettleFrame();
        break;
    default:
        break;
    }
    return result;
}

void TFloatingPanel::setVisible(bool visible)
{
    // A window manager reads whose tool window a window is when it comes on
    // the screen, and knows no owner that is not on it yet: the panels are
    // shown while the program starts, before the main window is, and would
    // stand as windows of their own, under it. So a panel comes on the
    // screen after its owner. Shown and taken off again instead, it would
    // be framed twice, its place reported in between as the window
    // manager's and not the panel's.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (visible && owner && !owner->isVisible()) {
        WaitForOwner(*owner);
        return;
    }
    showWithOwner = false;
    QWidget::setVisible(visible);
}

void TFloatingPanel::WaitForOwner(QWidget& owner)
{
    showWithOwner = true;
    if (followingOwner)
        return;
    followingOwner = true;
    // A watcher of its own: the panels filter their controls' events and
    // do not all pass the rest on.
    owner.installEventFilter(new OwnerShowWatch(this, [this] {
        followingOwner = false;
        // The owner comes on the screen once its show event is handled.
        QTimer::singleShot(0, this, [this] {
            if (showWithOwner)
                setVisible(true);
        });
    }));
}

bool TFloatingPanel::LoadPlacement(const CConfigFile& config)
{
    int32_t left = 0;
    if (!config.GetInt(section, "Left", left)) {
        placedByDefault = true;
        return false;
    }
    placedByDefault = false;
    visibleFlag = true;
    int32_t top = y();
    config.GetInt(section, "Top", top);
    MoveFrame(QPoint(left, top));
    config.GetBool(section, "Visible", visibleFlag);
    if (visibleFlag)
        show();
    return true;
}

void TFloatingPanel::ShowAndRemember()
{
    visibleFlag = true;
    if (isHidden())
        show();
}

void TFloatingPanel::ToggleShown()
{
    const bool show = isHidden();
    setVisible(show);
    visibleFlag = show;
}

void TFloatingPanel::closeEvent(QCloseEvent* event)
{
    visibleFlag = false;
    QWidget::closeEvent(event);
}

} // namespace kiln
