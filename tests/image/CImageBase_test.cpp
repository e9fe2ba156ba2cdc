#include "image/CImageBase.h"

#include <gtest/gtest.h>

namespace kiln {
namespace {

TEST(CImageBase, GeometryOfSquareAndOtherSizes)
{
    struct Case {
        int32_t w, h;
        double bytesPerPixel;
        int32_t stride;
        uint8_t squarePow2;
        int32_t squareMask;
    };
    const Case cases[] = {
        { 64, 64, 4.0, 256, 1, 63 },
        { 48, 48, 4.0, 192, 0, 47 },
        { 64, 32, 4.0, 256, 0, 0 },
        { 13, 13, 1.0 / 8.0, 2, 0, 12 },
        { 16, 3, 1.0 / 8.0, 2, 0, 0 },
        { 1, 1, 1.0, 1, 1, 0 },
        { 128, 128, 1.0, 128, 1, 127 },
    };
    for (const auto& c : cases) {
        CImageBase g;
        g.SetGeometry(c.w, c.h, c.bytesPerPixel);
        EXPECT_EQ(g.width, c.w);
        EXPECT_EQ(g.height, c.h);
        EXPECT_EQ(g.stride, c.stride) << c.w;
        EXPECT_EQ(g.squarePow2, c.squarePow2) << c.w;
        EXPECT_EQ(g.squareMask, c.squareMask) << c.w;
    }
}

TEST(CImageBase, SidesAreCappedToTheProgramLimit)
{
    EXPECT_EQ(CImageBase::ClampSide(0), 1);
    EXPECT_EQ(CImageBase::ClampSide(-5), 1);
    EXPECT_EQ(CImageBase::ClampSide(32760), 32760);
    EXPECT_EQ(CImageBase::ClampSide(32761), 32760);
    EXPECT_EQ(CImageBase::ClampSide(INT32_MAX), 32760);
}

} // namespace
} // namespace kiln
