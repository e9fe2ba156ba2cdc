#pragma once
#include "view/CMangaView.h"

namespace kiln {

class CViewScrollBar;

// The document view bound to its window's two scroll bars. The range lets
// the page scroll until it has left the view on either side: position 0
// puts its left (top) edge at the view's right (bottom) edge, and the range
// reaches one view width (height) past the zoomed page. While either bar is
// missing the three operations do nothing.
class CMangaViewBCB : public CMangaView {
public:
    using CMangaView::CMangaView;

    // Not owned; the document window assigns them once it has made them.
    void SetScrollBars(CViewScrollBar* horizontal, CViewScrollBar* vertical);

    void UpdateScrollRange() override;
    void UpdateScrollPosition() override;
    void ScrollFromBars() override;

private:
    bool HasBars() const { return m_horizontal && m_vertical; }
    // The view width (height) plus the half page the direct display's offset
    // is measured from.
    double DirectBase(int viewSide, int docSide) const;

    CViewScrollBar* m_horizontal = nullptr;
    CViewScrollBar* m_vertical = nullptr;
};

} // namespace kiln
