#include "dialogs/TFloatingPanel.h"

#include "util/CConfigFile.h"

#include <QCloseEvent>
#include <QTimer>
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
    const QPoint frame = frameGeometry().topLeft();
    config.SetInt(section, "Left", frame.x());
    config.SetInt(section, "Top", frame.y());
    config.SetBool(section, "Visible", visibleFlag);
}

QPoint TFloatingPanel::FrameOffset() const
{
    return geometry().topLeft() - frameGeometry().topLeft();
}

void TFloatingPanel::MoveFrame(QPoint frame)
{
    wantedFrame = frame;
    placedOffset = FrameOffset();
    // Qt takes this as the frame's place while the window is not made yet,
    // and once it knows the frame; between the two, as the client's.
    move(frame);
    settleTicks = 0;
    if (isVisible())
        settleTimer->start();
}

void TFloatingPanel::SettleFrame()
{
    if (!wantedFrame || !isVisible())
        return;
    const QPoint offset = FrameOffset();
    const QPoint frame = frameGeometry().topLeft();
    if (offset == placedOffset) {
        if (frame == *wantedFrame) {
            if (!offset.isNull()) {
                wantedFrame.reset();
                settleTimer->stop();
            }
            return;
        }
        // Moved by the user (or a caller) with the frame unchanged.
        wantedFrame.reset();
        placedByDefault = false;
        settleTimer->stop();
        return;
    }
    placedOffset = offset;
    if (frame != *wantedFrame)
        move(*wantedFrame);
    if (!offset.isNull()) {
        wantedFrame.reset();
        settleTimer->stop();
    }
    emit frameChanged();
}

bool TFloatingPanel::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        FollowOwner();
        if (wantedFrame) {
            settleTicks = 0;
            settleTimer->start();
        }
        SettleFrame();
        break;
    case QEvent::Move:
        // A move that is not the panel's own placing is the user's.
        if (!wantedFrame && isVisible())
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

void TFloatingPanel::FollowOwner()
{
    // A window manager reads whose tool window a window is when it comes on
    // the screen, and knows no owner that is not on it yet: the panels show
    // while the program starts, before the main window does, and would
    // stand as windows of their own, under the main window. Shown once more
    // after the owner, a panel is its tool window.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || owner->isVisible() || followingOwner)
        return;
    followingOwner = true;
    // A watcher of its own: the panels filter their controls' events and
    // do not all pass the rest on.
    owner->installEventFilter(new OwnerShowWatch(this, [this, owner] {
        followingOwner = false;
        // The owner comes on the screen once its show event is handled.
        QTimer::singleShot(0, this, [this, owner] {
            if (!isVisible() || !owner->isVisible())
                return;
            hide();
            show();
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
