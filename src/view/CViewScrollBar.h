#pragma once
#include <cstdint>

namespace kiln {

// One scroll bar of a document window, in the Win32 model the view's
// arithmetic is written for: the range Min..Max includes the page, so the
// last position is Max - page + 1. The windowed layer maps it onto its own
// widget (src/view/qt).
class CViewScrollBar {
public:
    virtual ~CViewScrollBar() = default;
    virtual void SetPage(int32_t page) = 0;
    virtual void SetRange(int32_t min, int32_t max) = 0;
    // The arrow step and the trough step.
    virtual void SetSteps(int32_t small, int32_t large) = 0;
    virtual int32_t Position() const = 0;
    virtual void SetPosition(int32_t position) = 0;
    virtual void Show() = 0;
};

} // namespace kiln
