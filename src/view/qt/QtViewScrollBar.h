#pragma once
#include <cstdint>

#include "view/CViewScrollBar.h"

class QScrollBar;

namespace kiln {

// A QScrollBar seen as a Win32-style bar. Win32 counts the page inside the
// range and Qt does not, so the widget's maximum is Max - page + 1 and its
// page step the page. Qt has one trough step, the page, so the large step
// is not used. The bar is not owned.
class QtViewScrollBar : public CViewScrollBar {
public:
    explicit QtViewScrollBar(QScrollBar* bar);

    void SetPage(int32_t page) override;
    void SetRange(int32_t min, int32_t max) override;
    void SetSteps(int32_t small, int32_t large) override;
    int32_t Position() const override;
    void SetPosition(int32_t position) override;
    void Show() override;
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override;
    int32_t Maximum() const override { return m_max; }
    int32_t Page() const override { return m_page; }

private:
    void Apply();

    QScrollBar* m_bar;
    int32_t m_min = 0;
    int32_t m_max = 0;
    int32_t m_page = 0;
};

} // namespace kiln
