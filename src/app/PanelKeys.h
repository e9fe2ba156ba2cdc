#pragma once

class QKeyEvent;
class QWheelEvent;

namespace kiln {

class TMainForm;

// What a floating panel does with keys and the wheel: the keys go to the
// main window, so shortcuts work while the panel has the focus, and the
// wheel zooms the active page.
void ForwardPanelKey(TMainForm& main, QKeyEvent* event, bool down);
void ForwardPanelWheel(TMainForm& main, QWheelEvent* event);

} // namespace kiln
