/*
 * Checks that SetLength keeps a vector's direction and ignores the sign of the length.
 */
#include "util/CVector2.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

using V = CVector2<double>;

TEST(CVector2Test, SetLength)
{
    V v(3, 4);
    v.SetLength(-2);
    EXPECT_DOUBLE_EQ(v.x, 1.2);
    EXPECT_DOUBLE_EQ(v.y, 1.6);
    v.SetLength(1);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
    v.SetLength(0);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    // A zero vector has no direction left to scale, so it stays zero.
    v.SetLength(5);
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
}

} // namespace
} // namespace kiln
