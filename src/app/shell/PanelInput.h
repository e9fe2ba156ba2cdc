#pragma once

class QKeyEvent;
class QWheelEvent;

namespace kiln {

class TMainForm;

// What a floating panel does with the keys and wheel turns it receives:
// keys work as in the active page (shortcuts, tool keys; repeats are
// dropped), and the wheel zooms the active page, if there is one.
void ForwardPanelKey(TMainForm& main, QKeyEvent* event, bool down);
void ForwardPanelWheel(TMainForm& main, QWheelEvent* event);

} // namespace kiln
