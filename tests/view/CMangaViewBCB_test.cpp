/*
 * Checks the arithmetic between a view's offset and its two scroll bars, using bars that record
 * what they are told. The fixture shows a 2000 x 1000 page at zoom 0.5 in an 800 x 600 view, so
 * the zoomed page measures 1000 x 500. A bar's position falls as the offset rises. The direct
 * display measures the offset from a centred page, the other from the page's corner.
 */
#include <gtest/gtest.h>

#include "FakeViewDocument.h"
#include "view/CMangaViewBCB.h"
#include "view/CViewScrollBar.h"

// The document view's scroll bars: range, page and positions from the zoom
// and offset, and the offset back from the positions.

namespace kiln {
namespace {

class FakeBar : public CViewScrollBar {
public:
    void SetPage(int32_t p) override { page = p; }
    void SetRange(int32_t lo, int32_t hi) override
    {
        min = lo;
        max = hi;
    }
    void SetSteps(int32_t s, int32_t l) override
    {
        small = s;
        large = l;
    }
    int32_t Position() const override { return position; }
    void SetPosition(int32_t p) override
    {
        position = p;
        ++moves;
    }
    void Show() override { shown = true; }

    // The -1 values tell a bar that was never set up from one set to 0.
    int32_t page = -1, min = -1, max = -1, small = 0, large = 0, position = 0, moves = 0;
    bool shown = false;
};

class ScrollBars : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.SetDocument(&page);
        view.SetViewSize(800, 600);
        view.WindowBuffer().Resize(800, 600);
        view.Info().SetZoom(0.5);
        view.SetScrollBars(&h, &v);
    }
    test::FakeViewDocument page { 2000, 1000, false };
    CMangaViewBCB view;
    FakeBar h, v;
};

TEST_F(ScrollBars, RangeReachesOneViewPastThePageOnEachSide)
{
    view.UpdateScrollRange();
    // Zoomed page plus a view on both sides: 1000 + 2 * 800, and 500 + 2 * 600 below.
    EXPECT_EQ(h.max, 2600);
    EXPECT_EQ(h.min, 0);
    EXPECT_EQ(h.page, 800);
    EXPECT_EQ(h.small, 16);
    EXPECT_EQ(h.large, 32);
    EXPECT_EQ(h.position, 800);
    EXPECT_EQ(v.max, 1700);
    EXPECT_EQ(v.page, 600);
    EXPECT_EQ(v.position, 600);
    EXPECT_TRUE(h.shown && v.shown);
}

TEST_F(ScrollBars, BothModesAgreeOnACentredPage)
{
    page.direct = true;
    view.UpdateScrollPosition();
    // Offset 0 is centred here: 800 + (1000 - 800) / 2.
    EXPECT_EQ(h.position, 900);
    page.direct = false;
    view.Info().SetOffset(-100, 0);
    const int32_t moves = h.moves;
    view.UpdateScrollPosition();
    EXPECT_EQ(h.position, 900);
    EXPECT_EQ(h.moves, moves); // already there: left alone
}

TEST_F(ScrollBars, OffsetFollowsTheBars)
{
    page.direct = true;
    view.Info().SetOffset(55, 66);
    h.position = 900;
    v.position = 550;
    view.ScrollFromBars();
    EXPECT_EQ(view.Info().OffsetX(), 0);
    EXPECT_EQ(view.Info().OffsetY(), 300 + 250 - 550);
    page.direct = false;
    h.position = 750;
    view.ScrollFromBars();
    // Without centring the offset is view width minus position: 800 - 750.
    EXPECT_EQ(view.Info().OffsetX(), 50);
}

TEST_F(ScrollBars, UnassignedBarsDoNothing)
{
    // One missing bar disables both, so even h keeps its initial values.
    view.SetScrollBars(&h, nullptr);
    view.Info().SetOffset(12, 34);
    h.position = 900;
    view.UpdateScrollRange();
    view.UpdateScrollPosition();
    view.ScrollFromBars();
    EXPECT_EQ(h.max, -1);
    EXPECT_EQ(h.moves, 0);
    EXPECT_EQ(view.Info().OffsetX(), 12);
    EXPECT_FALSE(h.shown);
}

} // namespace
} // namespace kiln
