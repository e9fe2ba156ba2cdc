/*
 * Floats a page thumbnail in a small tool window beside a panel. ShowPicture replaces the bitmap,
 * size and place, whether the window is visible or not, while TimerTimer polls the hovering
 * callback and shows or hides the window. paintEvent just copies the stored bitmap, so a new
 * picture needs no more than an update.
 */
#include "app/works/TFormPagePreview.h"

#include "platform/Clock.h"

#include <QPainter>
#include <QTimer>

namespace kiln {

namespace {
constexpr int32_t kStartSide = 128;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
} // namespace

int32_t PagePreviewLeft(int32_t panelLeft, int32_t panelWidth, int32_t width, int32_t screenRight)
{
    // Summed in 64 bits so that large coordinates cannot overflow. With screenRight 1920 and a 128
    // pixel picture, a panel at 100 of width 200 gives 300; a panel at 1700 gives 1900, and since
    // 2028 passes 1920 the result is 1572.
    const int64_t right = int64_t(panelLeft) + panelWidth;
    if (right + width > screenRight)
        return panelLeft - width;
    return static_cast<int32_t>(right);
}

TFormPagePreview::TFormPagePreview(QWidget* parent, std::function<bool()> hovering, int32_t left, int32_t top)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_hovering(std::move(hovering))
{
    setObjectName(QStringLiteral("FormPagePreview"));
    setWindowTitle(QStringLiteral("FormPagePreview"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kStartSide, kStartSide);
    m_picture.Resize(kStartSide, kStartSide);
    m_picture.Fill(kWhite);
    move(left, top);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kTimerMs);
    connect(Timer, &QTimer::timeout, this, &TFormPagePreview::TimerTimer);
    Timer->start();
}

void TFormPagePreview::TimerTimer()
{
    const uint32_t now = GetTickMs();
    const bool hovering = m_hovering && m_hovering();
    if (hovering) {
        m_lastHover = now;
        if (isHidden()) {
            if (!m_wasHovering)
                m_hoverStart = now;
            // With ticks at 0, 200 and 400 ms of hovering the differences are 0, 200 and 400, so
            // the third tick shows the window. Unsigned subtraction stays right when the counter
            // wraps.
            if (now - m_hoverStart > kShowAfterMs)
                show();
        }
    } else {
        m_hoverStart = 0;
        if (isVisible() && now - m_lastHover > kHideAfterMs)
            hide();
    }
    m_wasHovering = hovering;
}

void TFormPagePreview::ShowPicture(const CImage32& thumbnail, int32_t left, int32_t top)
{
    m_picture.Resize(thumbnail.width, thumbnail.height);
    setFixedSize(m_picture.width, m_picture.height);
    move(left, top);
    // Drawn while hidden too: the timer shows the window while the pointer
    // rests, when no further move brings the picture.
    m_picture.Fill(kWhite);
    if (thumbnail.width > 0 && thumbnail.height > 0)
        m_picture.CopyAt(0, 0, thumbnail);
    if (isVisible())
        update();
}

void TFormPagePreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_picture.DrawToDC(painter, 0, 0);
}

} // namespace kiln
