/*
 * Polls the pointer on a timer and opens or closes a picture window from two time stamps and a
 * flag. TimerTimer finds out whether a pattern is hovered and Tick applies the delays. ShowEntry
 * is called from outside with the entry, sets size and place, and draws into picture, which
 * paintEvent copies to the screen. FormCreate has to run after construction, since the constructor
 * leaves the timer stopped.
 */
#include "app/panels/brushes/TFormPatternPreview.h"

#include "app/mainwindow/TMainForm.h"
#include "app/panels/brushes/TFormBrush.h"
#include "image/TBltInfo32.h"
#include "patterns/CTextureInfo.h"
#include "platform/Clock.h"
#include "util/PathText.h"

#include <QCursor>
#include <QPainter>
#include <QTimer>

namespace kiln {

namespace {

constexpr int32_t kFirstSide = 128;
constexpr int kTimerMs = 200;
// The pointer rests this long before the window opens, and is away this
// long before it closes (milliseconds, exceeded).
constexpr uint32_t kShowAfterMs = 300;
constexpr uint32_t kHideAfterMs = 500;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kFrame = 0xFF000000;
constexpr uint8_t kFrameOpacity = 128;

} // namespace

TFormPatternPreview::TFormPatternPreview(TMainForm& main)
    : QWidget(&main, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_main(main)
{
    setObjectName(QStringLiteral("FormPatternPreview"));
    // Opening beside the list must not take the focus from it.
    setAttribute(Qt::WA_ShowWithoutActivating);
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(kTimerMs);
    connect(Timer, &QTimer::timeout, this, &TFormPatternPreview::TimerTimer);
    hide();
}

void TFormPatternPreview::FormCreate()
{
    resize(kFirstSide, kFirstSide);
    picture.Resize(kFirstSide, kFirstSide);
    picture.Fill(kWhite);
    if (const QWidget* brush = m_main.FindForm("FormBrush")) {
        const QRect frame = brush->frameGeometry();
        move(frame.x() + frame.width(), frame.y());
    }
    hoverStart = lastHover = 0;
    Timer->start();
}

void TFormPatternPreview::TimerTimer()
{
    const auto* brush = qobject_cast<const TFormBrush*>(m_main.FindForm("FormBrush"));
    // Without a brush window this counts as not hovering, so an open preview still times out and
    // closes.
    Tick(brush && brush->IsPatternHoveredAt(QCursor::pos()));
}

// With ticks on time, a hover first seen at 1000 is 200 old at 1200 and 400 old at 1400, where the
// window opens. If the last hovering tick was at 2000, the tick at 2600 closes it.
void TFormPatternPreview::Tick(bool hovering)
{
    // Unsigned differences stay right when the 32-bit clock wraps: a start at 0xFFFFFFCE and a now
    // of 100 give 150.
    const uint32_t now = GetTickMs();
    if (hovering) {
        lastHover = now;
        if (isHidden()) {
            if (!wasHovering)
                hoverStart = now;
            if (now - hoverStart > kShowAfterMs)
                show();
        }
    } else {
        hoverStart = 0;
        if (isVisible() && now - lastHover > kHideAfterMs)
            hide();
    }
    wasHovering = hovering;
}

void TFormPatternPreview::ShowEntry(const CTextureInfo& entry, const QRect& brushFrame, int32_t screenRight)
{
    const CImage8& tone = entry.toneImage;
    const CImage32& loop = entry.loopImage;
    const bool withLoop = PathExtensionLower(entry.filePath) == ".ds3";
    const int32_t w = tone.width;
    const int32_t h = tone.height + (withLoop ? loop.height : 0);
    picture.Resize(w, h);
    resize(picture.width, picture.height);
    int32_t left = brushFrame.x() + brushFrame.width() + 1;
    // With the brush frame at x 1000, 300 wide, and a tone 200 wide, left is 1301 and the window
    // would end at 1501; a screenRight of 1450 moves it to 799.
    if (screenRight < left + w)
        left = brushFrame.x() - w - 1;
    move(left, brushFrame.y());
    if (!isVisible())
        return;
    picture.Fill(kWhite);
    // The grey values as black coverage; the loop picture copied below.
    const TBltInfo32 blend { .op = BltOp::Blend };
    picture.BltImage8(&blend, 0, 0, tone);
    if (withLoop) {
        picture.Blt(&blend, 0, tone.height, loop);
        picture.DrawRectOutline(0, tone.height, w, loop.height, kFrame, kFrameOpacity);
    }
    update();
}

void TFormPatternPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    picture.DrawToDC(painter, 0, 0);
}

} // namespace kiln
