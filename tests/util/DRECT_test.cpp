/*
 * Checks a rectangle of doubles that starts empty and grows to cover each added point.
 */
#include "util/DRECT.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kiln {
namespace {

TEST(DRECT, GrowsFromEmptyPointByPoint)
{
    DRECT r;
    EXPECT_TRUE(r.IsEmpty());
    r.AddPoint(1, 2);
    EXPECT_FALSE(r.IsEmpty());
    EXPECT_EQ(r.x, 1.0);
    EXPECT_EQ(r.y, 2.0);
    EXPECT_EQ(r.width, 0.0);
    EXPECT_EQ(r.height, 0.0);
    r.AddPoint(-1, 5);
    EXPECT_EQ(r.x, -1.0);
    EXPECT_EQ(r.y, 2.0);
    EXPECT_EQ(r.width, 2.0);
    EXPECT_EQ(r.height, 3.0);
    r.Reset();
    EXPECT_TRUE(r.IsEmpty());
    r.width = 0.0;
    // A NaN height is enough to make it empty; the zero size after one point was not.
    r.height = std::nan("");
    EXPECT_TRUE(r.IsEmpty());
}

} // namespace
} // namespace kiln
