/*
 * Ties the view offset to two scroll bars in both directions. A bar's value grows as the offset
 * shrinks, and the range leaves one view size of room on either side of the zoomed page. Writing
 * and reading the bars must use the same base, or a round trip would shift the page.
 */
#include "view/CMangaViewBCB.h"

#include "util/SafeTrunc.h"
#include "view/CViewScrollBar.h"

#include <utility>

namespace kiln {

namespace {

constexpr int32_t kSmallChange = 16;
constexpr int32_t kLargeChange = 32;

int32_t BarValue(double v)
{
    return ClampedTrunc<int32_t>(v, -kMaxPixelCoord, kMaxPixelCoord);
}

void MoveBar(CViewScrollBar& bar, int32_t position)
{
    if (bar.Position() != position)
        bar.SetPosition(position);
}

} // namespace

void CMangaViewBCB::SetScrollBars(CViewScrollBar* horizontal, CViewScrollBar* vertical)
{
    m_horizontal = horizontal;
    m_vertical = vertical;
}

// The bar value at offset 0. View 800, page 1000, zoom 2: 800 + 1000 - 400 = 1400, the middle of
// the travel (3600 - 800) / 2.
double CMangaViewBCB::DirectBase(int viewSide, int docSide) const
{
    return viewSide + Info().Zoom() * docSide * 0.5 - viewSide / 2;
}

void CMangaViewBCB::UpdateScrollRange()
{
    if (!HasBars())
        return;
    const double z = Info().Zoom();
    const int32_t maxH = BarValue(DocWidth() * z + 2.0 * GetWidth());
    const int32_t maxV = BarValue(DocHeight() * z + 2.0 * GetHeight());
    m_horizontal->SetPage(GetWidth());
    m_vertical->SetPage(GetHeight());
    for (auto [bar, max] : { std::pair { m_horizontal, maxH }, std::pair { m_vertical, maxV } }) {
        bar->SetSteps(kSmallChange, kLargeChange);
        bar->SetRange(0, max);
    }
    // Comes after the range, so the position is set against the new limits.
    UpdateScrollPosition();
    m_horizontal->Show();
    m_vertical->Show();
}

void CMangaViewBCB::UpdateScrollPosition()
{
    if (!HasBars())
        return;
    const CMangaViewInfo& v = Info();
    if (IsDirectDisplay()) {
        MoveBar(*m_horizontal, BarValue(DirectBase(GetWidth(), DocWidth()) - v.OffsetX()));
        MoveBar(*m_vertical, BarValue(DirectBase(GetHeight(), DocHeight()) - v.OffsetY()));
    } else {
        MoveBar(*m_horizontal, BarValue(GetWidth() - v.OffsetX()));
        MoveBar(*m_vertical, BarValue(GetHeight() - v.OffsetY()));
    }
}

void CMangaViewBCB::ScrollFromBars()
{
    if (!HasBars())
        return;
    // Bars hold whole pixels, so an offset loses its fraction: classic width 800 with offset 10.6
    // is stored as 789 and read back as 11.
    const double posH = m_horizontal->Position(), posV = m_vertical->Position();
    if (IsDirectDisplay())
        Info().SetOffset(DirectBase(GetWidth(), DocWidth()) - posH, DirectBase(GetHeight(), DocHeight()) - posV);
    else
        Info().SetOffset(GetWidth() - posH, GetHeight() - posV);
    UpdateLayout(true, false, -1);
}

} // namespace kiln
