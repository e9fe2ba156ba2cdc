#include "app/shell/TFormProgress.h"

#include "app/shell/CommandRoad.h"
#include "platform/Clock.h"
#include "platform_qt/KeyStateFilter.h"
#include "platform_qt/MemoryReserve.h"
#include "util/FirstRefusal.h"
#include "util/MessageCatalogue.h"
#include "util/SafeTrunc.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>
#include <string>

namespace kiln {

namespace {
constexpr uint32_t kShowAfterMs = 1000;
constexpr int kBarMaximum = 100;
constexpr int kMsgSecondsRemaining = 228;
constexpr int kMsgSecondsElapsed = 229;

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::Gesture:
    case QEvent::NativeGesture:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::FileOpen:
        return true;
    default:
        return false;
    }
}

// Installed on the application while the progress window handles pending
// events: user input for any other window is dropped (key presses and
// releases still update the key table), so a click cannot start a second
// command or close the document an operation is working on. Paint, timer
// and all other events pass.
class ProgressInputBlock : public QObject {
public:
    explicit ProgressInputBlock(QWidget* window)
        : window_(window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~ProgressInputBlock() override { QCoreApplication::instance()->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!IsUserInput(event->type()) || IsOwnWindow(watched))
            return false;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            static_cast<QObject&>(keys_).eventFilter(watched, event);
        return true;
    }

private:
    bool IsOwnWindow(QObject* watched) const
    {
        if (auto* widget = qobject_cast<QWidget*>(watched))
            return widget->window() == window_;
        return watched == window_->windowHandle();
    }

    QWidget* window_;
    KeyStateFilter keys_;
};

// Bar positions come from doubles of any size, rounded to the nearest step;
// the cast must stay defined.
int BarValue(double value)
{
    return ClampedTrunc(std::floor(value + 0.5), 0, kBarMaximum);
}

QString SecondsText(int messageId, double seconds)
{
    // Far beyond any real run; only keeps the conversion defined.
    constexpr double kLimit = 2147483647.0;
    if (!(seconds > -kLimit))
        seconds = -kLimit;
    if (seconds > kLimit)
        seconds = kLimit;
    SetMessageArg(0, std::to_string(static_cast<long long>(seconds)));
    return QString::fromStdString(GetMessageText(messageId));
}
} // namespace

TFormProgress::TFormProgress(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormProgress"));
    setWindowTitle(QStringLiteral("正在处理..."));

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, kBarMaximum);
    ProgressBar->setValue(0);
    ProgressBar->setTextVisible(false);

    BitBtnCancel = new QPushButton(QStringLiteral("停止"), this);
    BitBtnCancel->setObjectName(QStringLiteral("BitBtnCancel"));
    BitBtnCancel->setAutoDefault(false);
    connect(BitBtnCancel, &QPushButton::clicked, this, CommandRoad([this] { BitBtnCancelClick(); }));

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);

    auto* row = new QHBoxLayout;
    row->addWidget(ProgressBar, 1);
    row->addWidget(BitBtnCancel);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 0);
    column->setSpacing(2);
    column->addLayout(row);
    column->addWidget(StatusBar);
    resize(319, 56);
}

TFormProgress::~TFormProgress()
{
    if (GetProgressWindow() == this)
        SetProgressWindow(nullptr);
}

void TFormProgress::StartRun()
{
    startTime = GetTickMs();
    cancelRequested = false;
    // A press the last run ended under is not one for this run.
    BitBtnCancel->setDown(false);
}

void TFormProgress::SetCancelEnabled(bool enabled)
{
    BitBtnCancel->setEnabled(enabled);
}

void TFormProgress::ShowProgress()
{
    // Painted from the room kept for the program's own windows, when a page
    // filled the rest.
    GiveBackMemoryReserve();
    if (QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    raise();
}

void TFormProgress::HideProgress()
{
    hide();
}

bool TFormProgress::IsProgressVisible() const
{
    return isVisible();
}

bool TFormProgress::Report(TProgressInfo info)
{
    if (cancelRequested)
        return false;
    // Once memory is refused the run ends at its next row: the window is
    // neither shown nor painted with nothing left to paint it with.
    if (BufferRefusedInScope())
        return false;
    const uint32_t now = GetTickMs();
    if (!isVisible() && now - startTime > kShowAfterMs)
        ShowProgress();

    QString line = StatusBar->currentMessage();
    switch (info.kind) {
    case 0: {
        const double percent = info.percent;
        // A lower percentage starts a new pass: its estimate starts afresh.
        if (percent < lastPercent)
            startTime = now;
        lastPercent = percent;
        ProgressBar->setValue(BarValue(percent));
        if (percent != 0.0) {
            const double elapsed = now - startTime;
            const double remainingMs = std::round(elapsed * (100.0 / percent) - elapsed);
            line = QString::asprintf("%.2f", percent) + QStringLiteral(" % (")
                + SecondsText(kMsgSecondsRemaining, std::trunc(remainingMs / 1000.0)) + QStringLiteral(" )");
        } else {
            line.clear();
        }
        break;
    }
    case 1: {
        const int32_t total = info.total == 0 ? 1 : info.total;
        ProgressBar->setValue(BarValue(static_cast<double>(info.current) / total * 100.0));
        line = QStringLiteral("%1/%2 : ").arg(info.current).arg(total)
            + SecondsText(kMsgSecondsElapsed, (now - startTime) / 1000);
        break;
    }
    case 2: {
        const int position = info.tick % kBarMaximum;
        ProgressBar->setValue(position < 0 ? position + kBarMaximum : position);
        line = SecondsText(kMsgSecondsElapsed, (now - startTime) / 1000);
        break;
    }
    default:
        break;
    }

    if (isVisible()) {
        if (line != StatusBar->currentMessage())
            StatusBar->showMessage(line);
        repaint();
        PumpMessages();
    }
    return true;
}

bool TFormProgress::StopPressed() const
{
    // A press not yet released counts too: greying the button at the end
    // of a stoppable part would take it back before its release arrives.
    // A grey button takes no press, and greying it lets go of one.
    return cancelRequested || BitBtnCancel->isDown();
}

void TFormProgress::PumpMessages()
{
    if (BufferRefusedInScope())
        return;
    const ProgressInputBlock block(this);
    // Requests from a second instance wait for the end of the run as well.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::ExcludeSocketNotifiers);
}

void TFormProgress::BitBtnCancelClick()
{
    cancelRequested = true;
}

void TFormProgress::reject() { }

void TFormProgress::closeEvent(QCloseEvent* event)
{
    event->ignore();
}

} // namespace kiln
