/*
 * Keeps the Win32-style range and page and derives the Qt bar's range from both, so SetPage and
 * SetRange may come in either order. The remaining calls go to the widget.
 */
#include "view/qt/QtViewScrollBar.h"

#include <QScrollBar>

#include <algorithm>

namespace kiln {

QtViewScrollBar::QtViewScrollBar(QScrollBar* bar)
    : m_bar(bar)
{
}

void QtViewScrollBar::SetPage(int32_t page)
{
    m_page = std::max(page, 0);
    Apply();
}

void QtViewScrollBar::SetRange(int32_t min, int32_t max)
{
    m_min = min;
    m_max = std::max(min, max);
    Apply();
}

void QtViewScrollBar::SetSteps(int32_t small, int32_t /*large*/)
{
    m_bar->setSingleStep(small);
}

int32_t QtViewScrollBar::Position() const
{
    return m_bar->value();
}

void QtViewScrollBar::SetPosition(int32_t position)
{
    m_bar->setValue(position);
}

void QtViewScrollBar::Show()
{
    if (m_bar->isHidden())
        m_bar->show();
}

void QtViewScrollBar::SetEnabled(bool enabled)
{
    m_bar->setEnabled(enabled);
}

bool QtViewScrollBar::IsEnabled() const
{
    return m_bar->isEnabled();
}

void QtViewScrollBar::Apply()
{
    // A page larger than the range leaves nothing to scroll.
    const int64_t last = int64_t { m_max } - m_page + 1;
    // Range 0 to 99 with page 20 ends at 80; with page 200 the result is -100, so the minimum is
    // used instead.
    m_bar->setRange(m_min, static_cast<int32_t>(std::max<int64_t>(last, m_min)));
    m_bar->setPageStep(std::max(m_page, 1));
}

} // namespace kiln
