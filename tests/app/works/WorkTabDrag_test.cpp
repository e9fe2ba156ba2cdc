// A page dragged in the work tab as the user sees it: the page under the
// pointer, where the dragged page would go, is shown dimmed until the drop.
#include "app/panels/layers/TFormLayer.h"
#include "works/CMangaViewProject.h"

#include "app/WorkTabFixture.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST_F(WorkTabTest, ThePageUnderADraggedPageIsDimmedUntilTheDrop)
{
    CMangaViewProject& work = OpenWork(4, 1);
    layers->TabControl->setCurrentIndex(0);
    layers->Repaint();
    // A point in the lower right of a page's picture, clear of a dragged
    // page held by the upper left corner of the target.
    const auto lowerRight = [&](int index) {
        const NRECT& r = work.pages[size_t(index)].rect;
        return QPoint(r.x + r.width * 7 / 8, r.y + r.height * 7 / 8 + layers->GetHeaderHeight());
    };
    const auto upperLeft = [&](int index) {
        const NRECT& r = work.pages[size_t(index)].rect;
        return QPoint(r.x + 2, r.y + 2 + layers->GetHeaderHeight());
    };
    Mouse(QEvent::MouseMove, OnPage(0));
    Mouse(QEvent::MouseButtonPress, OnPage(0));
    Mouse(QEvent::MouseMove, upperLeft(2));
    ASSERT_EQ(work.hover, 2);
    const QImage dragging = client->grab().toImage();
    SaveScreenshot(dragging, "work-page-drag");
    // Page 4 is neither the dragged page nor under the pointer.
    const int target = qGray(dragging.pixel(lowerRight(2))), other = qGray(dragging.pixel(lowerRight(3)));
    EXPECT_LT(target, other - 10) << "the drop target is dimmed: " << target << " against " << other;
    Mouse(QEvent::MouseButtonRelease, upperLeft(2));
}

} // namespace
} // namespace kiln
