#include "dialogs/TFloatingPanel.h"

#include "util/CConfigFile.h"

#include <QCloseEvent>
#include <QTimer>

namespace kiln {

namespace {
// A window manager frames a newly shown window within moments and tells Qt
// nothing when the client does not move; the panel looks this often, this
// many times.
constexpr int kSettleMs = 50;
constexpr int kSettleTicks = 60;
} // namespace

TFloatingPanel::TFloatingPanel(QWidget* parent, std::string section_)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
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
