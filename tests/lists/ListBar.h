#pragma once
#include "view/CViewScrollBar.h"

namespace kiln::test {

// A list bar as the panels use it: range, page, steps and the switch.
class ListBar : public CViewScrollBar {
public:
    void SetPage(int32_t p) override { page = p; }
    void SetRange(int32_t, int32_t hi) override { max = hi; }
    void SetSteps(int32_t s, int32_t l) override
    {
        small = s;
        large = l;
    }
    int32_t Position() const override { return position; }
    void SetPosition(int32_t p) override { position = p; }
    void Show() override { }
    void SetEnabled(bool e) override { enabled = e; }
    bool IsEnabled() const override { return enabled; }
    int32_t Maximum() const override { return max; }
    int32_t Page() const override { return page; }

    int32_t max = 0, page = 0, small = 0, large = 0, position = 0;
    bool enabled = true;
};

} // namespace kiln::test
