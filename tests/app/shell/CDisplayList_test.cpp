#include "app/shell/CDisplayList.h"

#include "platform/Monitors.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

class FakeMonitors : public MonitorBackend {
public:
    std::vector<TMonitorRect> Monitors() override { return monitors; }
    TMonitorRect AvailableArea() override { return {}; }
    std::vector<TMonitorRect> monitors;
};

class CDisplayListTest : public ::testing::Test {
protected:
    void SetUp() override { SetMonitorBackend(&fake); }
    void TearDown() override { SetMonitorBackend(nullptr); }
    FakeMonitors fake;
};

TEST_F(CDisplayListTest, EmptyListHoldsEveryPoint)
{
    CDisplayList list;
    EXPECT_TRUE(list.ContainsPoint(-100000, 100000)); // never refreshed
    list.Refresh(); // the system reports no monitor
    EXPECT_TRUE(list.Displays().empty());
    EXPECT_TRUE(list.ContainsPoint(5000, -5000));
}

TEST_F(CDisplayListTest, MonitorsHoldTheirPointsWithRightAndBottomEdgesOutside)
{
    // A 1920 x 1080 primary and a 1280 x 1024 monitor to its right.
    fake.monitors = { { 0, 0, 1920, 1080 }, { 1920, 0, 3200, 1024 } };
    CDisplayList list;
    list.Refresh();
    ASSERT_EQ(list.Displays().size(), 2u);
    EXPECT_EQ(list.Displays()[1].x, 1920);
    EXPECT_EQ(list.Displays()[1].width, 1280);
    EXPECT_EQ(list.Displays()[1].height, 1024);

    struct Case {
        int32_t x, y;
        bool inside;
    } cases[] = {
        { 0, 0, true },
        { 1919, 1079, true },
        { 1920, 500, true }, // the second monitor
        { 3199, 1023, true },
        { 3200, 0, false }, // right edge of the last monitor
        { 100, 1080, false }, // bottom edge of the first
        { 2000, 1050, false }, // under the shorter second monitor
        { -1, 0, false },
        { 0, -1, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.ContainsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;

    // A refresh replaces the list rather than adding to it.
    fake.monitors = { { 0, 0, 800, 600 } };
    list.Refresh();
    EXPECT_EQ(list.Displays().size(), 1u);
    EXPECT_FALSE(list.ContainsPoint(1920, 500));
}

} // namespace
} // namespace kiln
