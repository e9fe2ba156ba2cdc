#pragma once
#include <QWidget>
#include <cstdint>

#include "platform_qt/CImageView.h"

class QTimer;

namespace kiln {

class CTextureInfo;
class TMainForm;

// The large picture of the tone the pointer rests on in the brush window's
// pattern list: the tone's grey sample at its own size and, for a .ds3
// tone, its loop picture below it. A frameless window above the others,
// beside the brush window. It shows and hides itself on its 200 ms timer:
// shown once the pointer has rested on tones for more than 300 ms, hidden
// once it has been away from them for more than 500 ms. The brush window
// sizes, places and draws it on every pointer move over a pattern. Made once
// at start-up.
class TFormPatternPreview : public QWidget {
    Q_OBJECT
public:
    explicit TFormPatternPreview(TMainForm& main);

    // 128 x 128 of white right of the brush window, hidden; starts the timer.
    void FormCreate();
    // The timer's tick: the brush window's hover test at the pointer, then
    // the show and hide rule.
    void TimerTimer();
    // The show and hide rule for one tick at the clock's time.
    void Tick(bool hovering);
    // Sizes the window to the entry's picture and puts it beside the frame
    // of the brush window: right of it, or left where it would pass
    // screenRight (the x just past the screen's work area). Draws the
    // picture while the window is shown; a hidden one keeps its old picture
    // until the next move after it opens.
    void ShowEntry(const CTextureInfo& entry, const QRect& brushFrame, int32_t screenRight);

    CImageView picture;
    QTimer* Timer = nullptr;
    // Times of the clock: the first tick of the current hover (0: none) and
    // the last tick that found the pointer on a tone.
    uint32_t hoverStart = 0;
    uint32_t lastHover = 0;
    bool wasHovering = false;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TMainForm& m_main;
};

} // namespace kiln
