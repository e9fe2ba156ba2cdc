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
    // The panels' list bars are switched off while their rows all fit and
    // clamp their position against the range they were given; the document
    // window's bars never are.
    virtual void SetEnabled(bool /*enabled*/) { }
    virtual bool IsEnabled() const { return true; }
    virtual int32_t Maximum() const { return 0; }
    virtual int32_t Page() const { return 0; }
};

} // namespace kiln
