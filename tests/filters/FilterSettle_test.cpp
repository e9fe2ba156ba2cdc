#include "filters/FilterSettle.h"

#include <gtest/gtest.h>

#include <vector>

namespace kiln {
namespace {

// A slider moved one step every 100 ms from 2 to 22 with the timer ticking
// between the moves, then left: one preview, 600 ms after the last move,
// none at 500.
TEST(FilterSettle, PreviewsOnlyOnceTheValueRestsOverHalfASecond)
{
    for (const uint32_t start : { 1000u, 0xfffffe00u }) {
        CFilterSettle settle;
        settle.Previewed({ 2, 0 });
        std::vector<uint32_t> previews;
        int32_t value = 2;
        for (uint32_t t = 0; t <= 4000; t += 50) {
            const uint32_t now = start + t;
            if (t % 100 == 0 && t <= 2000) {
                value = 2 + static_cast<int32_t>(t / 100);
                settle.Changed(now);
            } else if (settle.TakeTick(now, { value, 0 })) {
                previews.push_back(t);
            }
        }
        EXPECT_EQ(previews, std::vector<uint32_t> { 2550 }) << start;
    }
}

TEST(FilterSettle, NeverAtTheLastPreviewedValues)
{
    CFilterSettle settle;
    settle.Previewed({ 5, 7 });
    settle.Changed(100);
    EXPECT_FALSE(settle.TakeTick(600, { 5, 8 })) << "exactly 500 ms";
    EXPECT_FALSE(settle.TakeTick(700, { 5, 7 })) << "back at the shown values";
    EXPECT_TRUE(settle.TakeTick(700, { 5, 8 }));
    EXPECT_FALSE(settle.TakeTick(800, { 5, 8 }));
    EXPECT_TRUE(settle.TakeTick(900, { 6, 8 })) << "either value";
}

} // namespace
} // namespace kiln
