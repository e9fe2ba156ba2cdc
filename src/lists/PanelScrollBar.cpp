/*
 * Sets up a panel's list bar and keeps its position within the last page. SetupScrollBar fixes
 * range and page, from which the position functions derive their limit, so it has to run first.
 */
#include "lists/PanelScrollBar.h"

#include "view/CViewScrollBar.h"

#include <algorithm>

namespace kiln {

void SetupScrollBar(CViewScrollBar& bar, int32_t rows, int32_t step, int32_t extent)
{
    // 64-bit so a long list cannot wrap the range; a bar holds int32.
    const int64_t length = std::clamp<int64_t>(int64_t { std::max(rows, 0) } * std::max(step, 0), 0, INT32_MAX);
    const int32_t maximum = static_cast<int32_t>(length);
    // The extra 1 makes an exact fit count as fitting: 5 rows of 20 in 100 pixels give maximum 100
    // against page 101, and the bar goes off.
    const int32_t page = std::max(extent, 0) + 1;
    bar.SetRange(0, maximum);
    // Rows under 3 pixels would make the arrow step 0.
    bar.SetSteps(std::max(step / 3, 1), std::max(step, 1));
    bar.SetPage(page);
    if (maximum < page) {
        bar.SetPosition(0);
        bar.SetEnabled(false);
    } else {
        bar.SetEnabled(true);
    }
}

namespace {
int32_t LastPosition(const CViewScrollBar& bar)
{
    return std::max(bar.Maximum() - bar.Page(), 0);
}
} // namespace

void ClampScrollPosition(CViewScrollBar& bar)
{
    if (!bar.IsEnabled())
        return;
    if (bar.Position() > LastPosition(bar))
        bar.SetPosition(LastPosition(bar));
}

int32_t GetScrollPage(const CViewScrollBar& bar)
{
    return bar.Page();
}

void SetScrollPosition(CViewScrollBar& bar, int32_t position)
{
    if (bar.IsEnabled())
        bar.SetPosition(std::clamp(position, 0, LastPosition(bar)));
}

} // namespace kiln
